/*
 * Compares two security summaries by raw value, so permissions of 1 and 2, though both mean
 * allowed, still make the summaries unequal.
 */
#include "DocInfo/YDocInfoSecurity.h"

bool YDocInfoSecurity::equal(const YDocInfoSecurity& other) const
{
  return method == other.method && printing == other.printing && changedoc == other.changedoc &&
         enableCopying == other.enableCopying && commenting == other.commenting &&
         signing == other.signing && contentAccess == other.contentAccess &&
         docAssembly == other.docAssembly && printHR == other.printHR &&
         pageExtraction == other.pageExtraction;
}
