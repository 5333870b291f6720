/*
 * Release side of the engine value owners: a held value goes back to the engine when it is
 * replaced or when its owner is destroyed. Each release runs through a no-throw wrapper whose
 * status is ignored, so a failed release is neither retried nor reported to the caller, and the
 * owner still moves on to its new state. Text and paths share the same replace step, in which the
 * old value is released before the new one is stored. Authorisation data cannot be replaced and is
 * released only by its destructor.
 */
#include "PDF/DUOwned.h"

#include "PDF/NoThrow.h"

// Ownership of the argument passes to this object, so the caller must not destroy it afterwards.
// Called without an argument it empties the owner, which is how the destructor uses it. Move
// assignment also ends here: the source is emptied by release() first, so assigning an owner to
// itself finds text_ null, destroys nothing and stores the same handle again.
void DUOwnedText::reset(DUText text)
{
  // Passing the handle already held must not destroy it, or the owner would keep a dead handle and
  // destroy it a second time later. An empty owner makes no engine call.
  if (text_ && text_ != text)
    nASTextDestroy(text_);
  // Reached even when the engine raised during the destroy, because the wrapper turns the raise
  // into a status. The old handle is therefore given up after one attempt.
  text_ = text;
}

// The path and its file system are kept as a pair, because the release needs both. Called without
// arguments it leaves both null, so an emptied owner does not hold on to the earlier file system.
void DUOwnedPath::reset(DUPathName path, DUFileSys fileSys)
{
  // The old path is released through the file system stored with it, not through the fileSys
  // argument, which belongs to the new path. This has to come before the two assignments below,
  // which overwrite that pair.
  if (path_ && path_ != path)
    nASFileSysReleasePath(fileSys_, path_);
  // When the same path is passed again it is kept, but its file system is still replaced, and the
  // later release will use the new one. A caller that resets to the held path must therefore pass
  // the matching file system again, since leaving it out stores null.
  path_ = path;
  fileSys_ = fileSys;
}

// A destructor is noexcept by default, so an exception leaving it would end the program; the
// release therefore goes through NoThrow. The owner keeps only the document handle it was given
// and passes it to the release, so the document must still be usable when this object goes out of
// scope.
DUOwnedAuthData::~DUOwnedAuthData()
{
  // The wrapper template is used directly here because the member list in NoThrow.h has no entry
  // for this call. The name is written out as the text to print on a raise, and Status is the
  // neutral kind, whose answer is dropped. Null data skips the call.
  if (data_)
    tessarin::pdf::NoThrow<&DDDocAuthDataRelease, "PDDocAuthDataRelease",
                           tessarin::pdf::neutral::Status>::call(doc_, data_);
}
