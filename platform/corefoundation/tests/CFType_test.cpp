#include "platform/corefoundation/CFType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/corefoundation/CFData.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFBoolean.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFError.h"
#include "platform/corefoundation/CFNull.h"
#include "platform/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFString.h"

namespace CF = CoreFoundation;

namespace {

// A wrapper that answers a made-up reference, to compare references that differ only above
// their low 32 bits.
class FakeReference : public CF::CFType {
 public:
  explicit FakeReference(std::uintptr_t address) : CFType(nullptr, false), address_(address) {}
  CFTypeRef Reference() const override { return reinterpret_cast<CFTypeRef>(address_); }

 private:
  std::uintptr_t address_;
};

TEST(CFType, ComparesWholePointers) {
  FakeReference low(0x100000010), high(0x200000010), same(0x100000010);
  EXPECT_NE(low.Operator_Compare(&high), 0);
  EXPECT_EQ(low.Operator_Compare(&high), -high.Operator_Compare(&low));
  EXPECT_EQ(low.Operator_Compare(&same), 0);
  EXPECT_EQ(low.Operator_Compare(nullptr), 1);
}

TEST(CFType, NewObjectPicksTheClassByTypeAndMutability) {
  CFStringRef text = CFStringFromUTF8("text");
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFErrorRef error = CFErrorCreate(nullptr, text, 1, "failed");
  const CFIndex before = CFGetRetainCount(text);
  EXPECT_TRUE(CF::CFType::NewObject(array, false, 0).as<CF::CFArray>());
  EXPECT_FALSE(CF::CFType::NewObject(array, false, 0).as<CF::CFMutableArray>());
  EXPECT_TRUE(CF::CFType::NewObject(array, false, 1).as<CF::CFMutableArray>());
  EXPECT_FALSE(CF::CFType::NewObject(text, false, 1).as<CF::CFMutableString>());
  EXPECT_TRUE(CF::CFType::NewObject(text, false, 2).as<CF::CFMutableString>());
  rt::Ref<CF::CFType> plain = CF::CFType::NewObject(error, false, 0);
  const CF::CFType& object = *plain;
  EXPECT_EQ(typeid(object), typeid(CF::CFType));
  EXPECT_EQ(plain->TypeID(), CFErrorGetTypeID());
  EXPECT_EQ(CF::CFType::NewObject(error, false, 0).as<CF::CFError>(), nullptr);
  EXPECT_EQ(CFGetRetainCount(text), before);  // every wrapper above gave its count back
  for (CFTypeRef r : {CFTypeRef(text), CFTypeRef(array), CFTypeRef(error)}) CFRelease(r);
}

TEST(CFType, NewObjectOfNilAndOwnership) {
  rt::Ref<CF::CFType> nil = CF::CFType::NewObject(nullptr, true, 2);
  ASSERT_TRUE(nil);
  EXPECT_TRUE(CF::IsNil(nil.get()));
  EXPECT_EQ(nil->Hash(), 0u);
  EXPECT_EQ(nil->TypeID(), 0u);
  EXPECT_EQ(nil->RefCount(), 0);
  EXPECT_EQ(nil->Description().bytes(), "");
  EXPECT_TRUE(nil->Equals(nullptr));

  CFStringRef text = CFStringFromUTF8("owned");
  CFRetain(text);  // the factory takes this one over
  { auto wrapper = CF::CFType::NewObject(text, true, 0); }
  EXPECT_EQ(CFGetRetainCount(text), 1);
  {
    auto wrapper = CF::CFType::NewObject(text, false, 0);
    EXPECT_EQ(CFGetRetainCount(text), 2);
    wrapper->Retain();
    wrapper->Release();
    EXPECT_EQ(wrapper->RefCount(), 2);
    EXPECT_EQ(wrapper->Description().bytes(), "owned");
  }
  EXPECT_EQ(CFGetRetainCount(text), 1);
  CFRelease(text);
}

TEST(CFType, BooleansAreSharedAndNullStandsForTheNullObject) {
  CF::CFBoolean::GetTrue();  // the shared object keeps a count of its own from its first use
  const CFIndex before = CFGetRetainCount(kCFBooleanTrue);
  auto first = CF::CFType::NewObject(kCFBooleanTrue, false, 0);
  auto second = CF::CFType::NewObject(kCFBooleanTrue, false, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(CFGetRetainCount(kCFBooleanTrue), before);
  EXPECT_TRUE(first->VariantValue().BooleanValue());
  EXPECT_FALSE(CF::CFType::NewObject(kCFBooleanFalse, false, 0)->VariantValue().BooleanValue());
  EXPECT_FALSE(static_cast<bool>(CF::CFBoolean(nullptr, false)));

  auto null = CF::CFType::NewObject(kCFNull, false, 0);
  ASSERT_TRUE(null.as<CF::CFNull>());
  EXPECT_EQ(null->Reference(), kCFNull);
  EXPECT_FALSE(null->IsNULL());
  EXPECT_TRUE(null->VariantValue().IsNull());
}

TEST(CFType, AdoptionChecksTheType) {
  CFStringRef text = CFStringFromUTF8("x");
  EXPECT_THROW(CF::CFNumber(text, false), rt::TypeMismatchException);
  try {
    CF::CFType plain(text, false);
    ADD_FAILURE();
  } catch (const rt::TypeMismatchException& e) {
    EXPECT_NE(e.Message().find("; CFTypeID 0 was expected."), std::string::npos);
  }
  EXPECT_EQ(CFGetRetainCount(text), 1);
  EXPECT_TRUE(CF::CFString(nullptr, false).IsNULL());
  CF::CFString a(text, false), b(text, false);
  EXPECT_EQ(a.Operator_Compare(&b), 0);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_EQ(CF::CFType::TypeDescription(0).bytes(), "");
  EXPECT_EQ(CF::CFType::TypeDescription(CFStringGetTypeID()).bytes(), "CFString");
  CFRelease(text);
}

TEST(CFType, LateBoundFunctionsAreLookedUpAtEveryCall) {
  CFStringRef text = CFStringFromUTF8("x");
  CF::CFString wrapper(text, true);
  std::vector<std::string> seen;
  os::FrameworkRegistry::setRecorder([&](const std::string& framework, const std::string& name) {
    seen.push_back(framework + " " + name);
  });
  wrapper.RefCount();
  wrapper.RefCount();
  os::FrameworkRegistry::setRecorder(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>(2, "Carbon.framework CFGetRetainCount")));

  os::FrameworkRegistry::setHidden("Carbon.framework", "CFHash", true);
  EXPECT_THROW(wrapper.Hash(), rt::FunctionNotFoundException);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFHash", false);
  EXPECT_EQ(wrapper.Hash(), static_cast<std::uint32_t>(CFHash(text)));
}

}  // namespace

namespace {

// An error answers its code, domain and description as the system made them, non-ASCII text
// and extreme codes included; one holding nil answers zero and empty strings.
TEST(CFError, AnswersTheCodeDomainAndDescriptionItWasMadeWith) {
  struct Case {
    const char* domain;
    CFIndex code;
    std::int32_t expectedCode;
    const char* description;
  };
  for (const Case& c :
       {Case{"NSPOSIXErrorDomain", 2, 2, "No such file or directory"},
        Case{"NSOSStatusErrorDomain", -43, -43, "Fichier introuvable \xC3\xA9t\xC3\xA9"},
        Case{"", 0, 0, ""}}) {
    SCOPED_TRACE(c.domain);
    CFStringRef domain = CFStringFromUTF8(c.domain);
    auto error = rt::New<CF::CFError>(CFErrorCreate(nullptr, domain, c.code, c.description), true);
    CFRelease(domain);
    EXPECT_EQ(error->Code(), c.expectedCode);
    EXPECT_EQ(error->Domain(), rt::String(c.domain));
    EXPECT_EQ(error->Description(), rt::String(c.description));
  }
  auto nil = rt::New<CF::CFError>(nullptr, false);
  EXPECT_EQ(nil->Code(), 0);
  EXPECT_EQ(nil->Domain(), rt::String());
  EXPECT_EQ(nil->Description(), rt::String());
}

}  // namespace
