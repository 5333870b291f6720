/*
 * Lets destinations be read as GoTo actions without touching the file. shadowAction builds the
 * dictionary and records it in the model's shadows list, where later reads find it again;
 * attachShadow takes it off the list and, if the owner is unchanged, writes it into the owner as a
 * real object. ownerAction is the reading entry for owners with /A or /Dest, attachShadowOnWrite
 * the writing one. None of these functions takes the document lock itself; DDDocGetOpenAction, for
 * one, holds it around its call.
 */
#include "action/Shadow.h"

#include "action/HandOut.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <new>

namespace folvane::action {

using core::muTry;
using core::threadContext;

namespace {

std::vector<ShadowAction>& shadowsOf(_t_DDDocRec& doc)
{
  return dd::modelOf(doc).shadows;
}

// Registers the dictionary through handleOf, keeps that handle's first half and rebuilds the
// second with the kShadow kind.
DabObj shadowHandle(_t_DDDocRec& doc, pdf_obj* action)
{
  const DabObj direct = dab::handleOf(doc, action);
  return DabObj{direct.a, dab::packB(doc.slot, dab::kShadow, doc.epoch)};
}

} // namespace

DabObj shadowAction(_t_DDDocRec& doc, int ownerNum, pdf_obj* dest, bool openAction)
{
  auto& shadows = shadowsOf(doc);
  // Destinations are compared by pointer, so an owner whose destination was replaced gets a new
  // shadow.
  for (const ShadowAction& s : shadows)
    if (s.ownerNum == ownerNum && s.openAction == openAction && s.dest == dest)
      return shadowHandle(doc, s.action);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* action = nullptr;
  muTry(ctx, [&](fz_context* c) {
    action = pdf_new_dict(c, pdf, 2);
    fz_try(c)
    {
      pdf_dict_put(c, action, PDF_NAME(S), PDF_NAME(GoTo));
      pdf_dict_put(c, action, PDF_NAME(D), dest);
      // Sharing the value re-parents it; it still belongs to its owner.
      pdf_set_obj_parent(c, dest, ownerNum);
    }
    // Dropped only on failure; on success the reference must outlive the lambda until the handle
    // and the list entry exist.
    fz_catch(c)
    {
      pdf_drop_obj(c, action);
      fz_rethrow(c);
    }
  });
  DabObj h{};
  try {
    h = shadowHandle(doc, action);
    shadows.push_back(ShadowAction{action, dest, ownerNum, openAction});
  } catch (const std::bad_alloc&) {
    pdf_drop_obj(ctx, action);
    DURaise(DU_ERR_NO_MEMORY);
  } catch (...) {
    pdf_drop_obj(ctx, action);
    throw;
  }
  pdf_drop_obj(ctx, action); // the arena keeps it
  return h;
}

int attachShadow(_t_DDDocRec& doc, pdf_obj* obj)
{
  auto& shadows = shadowsOf(doc);
  auto it = shadows.begin();
  while (it != shadows.end() && it->action != obj)
    ++it;
  if (it == shadows.end())
    return 0;
  // Copied because the erase destroys the entry, while its owner, destination and action are still
  // needed.
  const ShadowAction s = *it;
  shadows.erase(it);
  pdf_obj* owner = dab::refFor(doc, s.ownerNum);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    // An owner that got another action meanwhile keeps it; the shadow
    // stays a loose object.
    if (s.openAction) {
      // Returning here leaves num at 0, which tells the caller that nothing was attached and skips
      // markModified.
      if (pdf_dict_gets(c, owner, "OpenAction") != s.dest)
        return;
    } else if (pdf_dict_get(c, owner, PDF_NAME(Dest)) != s.dest ||
               !pdf_is_null(c, pdf_dict_get(c, owner, PDF_NAME(A)))) {
      return;
    }
    pdf_obj* ref = pdf_add_object(c, pdf, s.action);
    num = pdf_to_num(c, ref);
    if (s.openAction) {
      pdf_dict_puts_drop(c, owner, "OpenAction", ref);
    } else {
      pdf_dict_put_drop(c, owner, PDF_NAME(A), ref);
      // The new action already carries the destination as its /D, so /Dest goes and the owner is
      // left with /A alone.
      pdf_dict_del(c, owner, PDF_NAME(Dest));
    }
  });
  if (num)
    dd::markModified(doc);
  return num;
}

pdf_obj* attachShadowOnWrite(_t_DDDocRec& doc, pdf_obj* container)
{
  for (const ShadowAction& s : shadowsOf(doc)) {
    if (s.action != container)
      continue;
    // Saved first, since attachShadow erases the entry that s refers to. The loop must not
    // continue after that call either.
    const int ownerNum = s.ownerNum;
    return attachShadow(doc, container) ? dab::refFor(doc, ownerNum) : container;
  }
  return container;
}

void dropShadows(_t_DDDocRec& doc, int ownerNum)
{
  auto& shadows = shadowsOf(doc);
  std::erase_if(shadows, [ownerNum](const ShadowAction& s) { return s.ownerNum == ownerNum; });
}

DabObj ownerAction(_t_DDDocRec& doc, int ownerNum)
{
  pdf_obj* owner = dab::refFor(doc, ownerNum);
  fz_context* ctx = threadContext();
  pdf_obj* dest = nullptr;
  int hasAction = 0;
  muTry(ctx, [&](fz_context* c) {
    // /A wins over /Dest: an owner with both never gets a shadow here.
    hasAction = !pdf_is_null(c, pdf_dict_get(c, owner, PDF_NAME(A)));
    if (!hasAction) {
      dest = pdf_dict_get(c, owner, PDF_NAME(Dest));
      if (pdf_is_null(c, dest))
        dest = nullptr;
    }
  });
  if (hasAction)
    return handOutKey(doc, owner, "A");
  return dest ? shadowAction(doc, ownerNum, dest, false) : dab::nullHandle();
}

} // namespace folvane::action
