/*
 * A list of design previews held in the array DST. Every Append overload, whether given a preview,
 * a list, a file or an array of files, ends in Append of one preview, which leaves out nil. Push
 * and Pop work on the same array.
 */
#include "previews/DST_PreviewArray.h"

void DST_PreviewArray::Append(const rt::Ref<DST_Preview>& p) {
  // Operator_Compare answers -1 for nil, so any non-nil p passes this test.
  if (p && p->Operator_Compare(nullptr) != 0) DST->Append(p);
}

rt::Ref<DST_Preview> DST_PreviewArray::Pop() {
  rt::Ref<DST_Preview> last = (*DST)[DST->Ubound()];
  DST->Remove(DST->Ubound());
  return last;
}

void DST_PreviewArray::Push(const rt::Ref<DST_Preview>& p) {
  // Ubound is 1 or more only with two or more entries, so a list of 0 or 1 entries grows at its
  // end: with A alone, Push(B) gives A, B, while with A, B, Push(C) gives C, A, B.
  if (DST->Ubound() > 0)
    DST->Insert(0, p);
  else
    DST->Append(p);
}

void DST_PreviewArray::Update_All() const {
  for (std::int64_t i = 0; i <= DST->Ubound(); ++i) (void)(*DST)[i];
}

std::int64_t DST_PreviewArray::Count() const {
  return DST->Ubound();
}

rt::Ref<DST_Preview> DST_PreviewArray::Get(std::int64_t i) const {
  if (i < 0 || i > DST->Ubound()) return nullptr;
  return (*DST)[i];
}

void DST_PreviewArray::Append(const rt::Ref<DST_PreviewArray>& list) {
  if (!list) return;
  for (std::int64_t i = 0; i <= list->DST->Ubound(); ++i) Append((*list->DST)[i]);
}

void DST_PreviewArray::Delete(std::int64_t i) {
  if (i < 0) throw rt::OutOfBoundsException("negative index");
  if (i <= DST->Ubound()) DST->Remove(i);
}

void DST_PreviewArray::Append(const rt::Ref<rt::FolderItem>& f) {
  if (f) Append(rt::New<DST_Preview>(f));
}

void DST_PreviewArray::Append(const rt::Ref<rt::Array<rt::Ref<rt::FolderItem>>>& files) {
  if (!files) return;
  for (std::int64_t i = 0; i <= files->Ubound(); ++i) Append((*files)[i]);
}

rt::Ref<DST_PreviewArray> DST_PreviewArray::Operator_Convert(
    const rt::Ref<rt::Array<rt::Ref<rt::FolderItem>>>& files) {
  auto list = rt::New<DST_PreviewArray>();
  list->Append(files);
  return list;
}
