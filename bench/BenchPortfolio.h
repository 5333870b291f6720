// The portfolio the portfolio benchmarks read: 5,000 members spread over
// 200 folders (20 top folders of 9 subfolders each) and the root, a /CI
// value on every member and three own schema fields, written through the
// tests' portfolio fixture into the benchmark document.
#pragma once

#include "BenchQtMain.h"

#include "Common/LocalizedString.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>

namespace {

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 9;
constexpr int kFolders = kTopFolders * (1 + kSubFolders);
constexpr int kMembers = 5000;

BenchDocument gDoc;

void writePortfolio()
{
  DDDoc doc = gDoc.open();
  tessarin::test::PortfolioFixture fx(doc);
  fx.addField("Project", "S", "Project", 1);
  fx.addField("Amount", "N", "Amount", 2);
  fx.addField("Due", "D", "Due", 3);
  const DabObj root = fx.root(kFolders + 1);
  int id = 1;
  for (int t = 0; t < kTopFolders; ++t) {
    const DabObj top = fx.addFolder(root, id++, ("Top " + std::to_string(t)).c_str());
    for (int s = 0; s < kSubFolders; ++s)
      fx.addFolder(top, id++, ("Sub " + std::to_string(s)).c_str());
  }
  for (int m = 0; m < kMembers; ++m) {
    // Names out of order, so that sorting has work to do.
    const std::string name = "member " + std::to_string((m * 7919) % kMembers) + ".pdf";
    const DabObj spec = fx.addMember(m % (kFolders + 1), name.c_str(), "a member");
    fx.setCI(spec, "Project", m % 2 ? "Apollo" : "Gemini");
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

// Starts the engine and writes the portfolio; texts from the string table.
void setUpPortfolio()
{
  gDoc.create("portfolio", "portfolio.pdf", 1, 0, 0);
  LocalizedString::SetResourceFolder(QStringLiteral(PORTFOLIO_BENCH_RESOURCES));
  writePortfolio();
}

void tearDownPortfolio()
{
  gDoc.remove();
}

// The raw side: every member's name (/UF, else /F) below a name-tree node.
template <class Visit>
void rawMemberNames(fz_context* ctx, pdf_obj* node, Visit&& visit, int depth = 0)
{
  if (!node || depth > 32)
    return;
  pdf_obj* pairs = pdf_dict_get(ctx, node, PDF_NAME(Names));
  for (int i = 0; i + 1 < pdf_array_len(ctx, pairs); i += 2) {
    pdf_obj* spec = pdf_array_get(ctx, pairs, i + 1);
    pdf_obj* name = pdf_dict_get(ctx, spec, PDF_NAME(UF));
    if (!pdf_is_string(ctx, name))
      name = pdf_dict_get(ctx, spec, PDF_NAME(F));
    visit(pdf_is_string(ctx, name) ? pdf_to_text_string(ctx, name) : "");
  }
  pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
  for (int i = 0; i < pdf_array_len(ctx, kids); ++i)
    rawMemberNames(ctx, pdf_array_get(ctx, kids, i), visit, depth + 1);
}

} // namespace
