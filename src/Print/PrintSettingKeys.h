// Preference keys of the print settings, in the section kSection.
#pragma once

namespace PrintSettingKeys {

// Names the preference section and the keys under which the print settings are stored. The text of
// a key is what ties a saved value to its setting: if it changes, the value saved under the old
// text is no longer found and the setting reads as its default.
inline constexpr char kSection[] = "PRINTSETTING";

inline constexpr char kPageRange[] = "PAGERANGE";
inline constexpr char kImageDpi[] = "PRINTASIMAGEDPI";
inline constexpr char kCollate[] = "COLLATE";
inline constexpr char kReverse[] = "REVERSE";
inline constexpr char kContent[] = "CONTENT";
// The stored text may differ from the constant's name, as here, so search the preferences by the
// text.
inline constexpr char kZoomType[] = "ZOOMTYPE2";
inline constexpr char kAutoRotateCenter[] = "ZOOMARC";
inline constexpr char kTileScale[] = "ZOOMTPSCALE";
inline constexpr char kTileOverlap[] = "ZOOMTPOVERLAP";
inline constexpr char kCutMarks[] = "ZOOMTPCUTMARK";
inline constexpr char kTileLabels[] = "ZOOMTPLABELS";
inline constexpr char kSheetStyle[] = "ZOOMSHEETSTYLE";
inline constexpr char kPrintAsImage[] = "PRINTASIMAGE";
inline constexpr char kRemoveMargin[] = "REMOVEMARGIN";
inline constexpr char kPrintToFile[] = "PRINTTOFILE";
// The keys from here on are those in the tables of PrintPrivate.cpp.
inline constexpr char kTileOnlyLargePage[] = "TILEONLYLARGEPAGE";
inline constexpr char kBookletBinding[] = "BOOKLETBIND";
inline constexpr char kBookletSubset[] = "BOOKLETSUBSET";
inline constexpr char kPrintBorder[] = "BOOKLETPRINTBORDER";
inline constexpr char kSizeByPdf[] = "SIZEBYPDF";
inline constexpr char kPageOrder[] = "ZOOMPAGEORDER";
inline constexpr char kSheetCols[] = "PRINTCOL";
inline constexpr char kSheetRows[] = "PRINTROW";
inline constexpr char kPageSizeType[] = "PAGESIZETYPE";

} // namespace PrintSettingKeys
