/*
 * Checks that a class listing methods in RT_METHODS exposes them through typeInfo() in the listed
 * order, with a repeated name kept as its own entry. invoke passes one Variant: a method with no
 * parameter ignores it, a Variant parameter receives it, and an object parameter gets the held
 * FolderItem or nil, while text there raises TypeMismatchException.
 */
#include <gtest/gtest.h>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Introspection.h"

namespace {

class Listener : public rt::Object, public rt::Introspectable {
 public:
  RT_METHODS({"Ping", &Listener::Ping}, {"Echo", &Listener::Echo}, {"Open", &Listener::Open},
             {"Ping", &Listener::Other})

  void Ping() { calls.push_back("Ping"); }
  void Other() { calls.push_back("Other"); }
  void Echo(const rt::Variant& v) { calls.push_back("Echo " + v.StringValue().bytes()); }
  void Open(const rt::Ref<rt::FolderItem>& f) {
    calls.push_back(f ? "Open " + f->Name().bytes() : "Open nil");
  }

  std::vector<std::string> calls;
};

TEST(Introspection, MethodsInDeclarationOrderCalledByName) {
  Listener listener;
  rt::Introspectable& target = listener;
  const auto& methods = target.typeInfo().methods();
  ASSERT_EQ(methods.size(), 4u);
  EXPECT_EQ(methods[0].name(), "Ping");
  // The second Ping entry is bound to Other and stays separate rather than replacing the first.
  EXPECT_EQ(methods[3].name(), "Ping");
  methods[0].invoke(target, rt::Variant("ignored"));
  methods[1].invoke(target, rt::Variant(42));
  methods[2].invoke(target, rt::Variant(rt::New<rt::FolderItem>("/tmp/a.dst")));
  methods[2].invoke(target, rt::Variant());
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"Ping", "Echo 42", "Open a.dst", "Open nil"}));
  // A Variant holding text cannot become a FolderItem reference, so the call throws instead of
  // passing nil.
  EXPECT_THROW(methods[2].invoke(target, rt::Variant("text")), rt::TypeMismatchException);
}

}  // namespace
