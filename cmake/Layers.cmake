# The layer table: every library built from src/, its layer and what it may
# link. tessarin_app_library refuses any other link when configuring, and a
# library's include path holds only its own folders and those of what it
# links (cmake/LayerRules.cmake). src/README.md describes the folders in
# this order.
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

# From the bottom up. A layer's libraries may link those of the layers it
# reaches; other links are listed per library below.
tessarin_layer(bridge)
tessarin_layer(viewer REACHES bridge)
tessarin_layer(model REACHES viewer bridge)
tessarin_layer(views REACHES model viewer bridge)
tessarin_layer(features REACHES views model viewer bridge)
tessarin_layer(root REACHES features views model viewer bridge)
# The Update plug-in: Qt, libcrypto and the keyboard focus classes only;
# never the application or the engine.
tessarin_layer(update)

# Bridge: engine wrappers, conversions, focus cycling, theme.
tessarin_layer_library(PDF bridge)
tessarin_layer_library(KeyboardNavigation bridge)
tessarin_layer_library(KeyboardNavigationApp bridge FOLDERS KeyboardNavigation LINKS KeyboardNavigation)
tessarin_layer_library(Common bridge LINKS PDF KeyboardNavigation)
tessarin_layer_library(UIUtil bridge LINKS Common)

# Viewer layer: the viewer's C API and registries, menus and tool bars as
# plug-ins see them, the plug-in host, undo, the served tables.
tessarin_layer_library(DVAPI viewer)
tessarin_layer_library(Menu viewer LINKS DVAPI)
tessarin_layer_library(ToolBar viewer LINKS Menu DVAPI)
tessarin_layer_library(Plugin viewer LINKS DVAPI)
tessarin_layer_library(History viewer LINKS DVAPI)
tessarin_layer_library(Format viewer LINKS DVAPI)
tessarin_layer_library(CloudDriveAPI viewer FOLDERS CloudDriveAPI/CloudDriveAPI)
tessarin_layer_library(CloudDriveDropBox viewer FOLDERS CloudDriveAPI/DropBox LINKS CloudDriveAPI)
tessarin_layer_library(CloudDriveOneDrive viewer FOLDERS CloudDriveAPI/OneDrive LINKS CloudDriveAPI)
tessarin_layer_library(CloudDriveGoogle viewer FOLDERS CloudDriveAPI/GoogleDrive LINKS CloudDriveAPI)
tessarin_layer_library(ProductPrivate viewer LINKS History DVAPI)
tessarin_layer_library(HFT viewer LINKS ProductPrivate Format History Plugin ToolBar Menu DVAPI)

# Document model: knows no window.
tessarin_layer_library(DocInfo model FOLDERS DocInfo xmp)
tessarin_layer_library(Notification model LINKS DocInfo)
tessarin_layer_library(Document model LINKS Notification DocInfo)
tessarin_layer_library(Package model LINKS Document)
tessarin_layer_library(DocCore model LINKS Document Notification DocInfo)

# Views: the windows and views the features compose.
tessarin_layer_library(Dialog views)
tessarin_layer_library(UIToolbar views)
tessarin_layer_library(Items views)
tessarin_layer_library(Panel views)
tessarin_layer_library(PageView views LINKS UIToolbar)
tessarin_layer_library(UITabbar views)
tessarin_layer_library(UIFrame views LINKS UITabbar)
tessarin_layer_library(UIDocView views LINKS UIFrame PageView Dialog UIToolbar)
tessarin_layer_library(UIPanel views LINKS UIDocView UIFrame UITabbar PageView UIToolbar Panel)
tessarin_layer_library(PackageBars views FOLDERS Package/Bars LINKS UIToolbar)

# Features: commands, tools, selections, panels, actions and what they use.
tessarin_layer_library(Print features)
tessarin_layer_library(Recent features)
tessarin_layer_library(UIStartView features LINKS Recent)
tessarin_layer_library(JavaScript features)
tessarin_layer_library(BuildinSelection features)
tessarin_layer_library(BuildinTool features LINKS BuildinSelection)
tessarin_layer_library(ScreenShot features LINKS BuildinTool)
tessarin_layer_library(BuildinAction features)
tessarin_layer_library(BuildinAnnot features)
tessarin_layer_library(BuildinConversion features)
tessarin_layer_library(ReadOutLoud features)
tessarin_layer_library(CommandUI features LINKS ReadOutLoud BuildinTool BuildinSelection ScreenShot Print Recent)
tessarin_layer_library(UICustomToolbar features)
tessarin_layer_library(Bookmark features FOLDERS BuildinPanel/Bookmark LINKS CommandUI JavaScript
                       BuildinAction)
tessarin_layer_library(Destination features FOLDERS BuildinPanel/Destination
                       LINKS CommandUI BuildinAction)
tessarin_layer_library(Thumbnail features FOLDERS BuildinPanel/Thumbnail LINKS CommandUI BuildinAction)
tessarin_layer_library(Attachment features FOLDERS BuildinPanel/Attachment
                       LINKS CommandUI BuildinAction)
tessarin_layer_library(BuildinPanel features LINKS Bookmark Destination Thumbnail Attachment CommandUI)
tessarin_layer_library(UIPortfolio features LINKS Attachment Print)

# Composition root: start-up installs the pieces into each other.
tessarin_layer_library(AppInit root FOLDERS AppInit AppDelegate.h)

# The Update plug-in's libraries.
tessarin_layer_library(KeyboardNavigationUpdate update FOLDERS KeyboardNavigation
                       LINKS KeyboardNavigation)
tessarin_layer_library(UpdateUtil update FOLDERS Update/UpdateUtil)
tessarin_layer_library(UpdateSource update FOLDERS Update/Source LINKS UpdateUtil)
tessarin_layer_library(UpdateUI update FOLDERS Update/UI
                       LINKS UpdateSource UpdateUtil KeyboardNavigationUpdate KeyboardNavigation)
tessarin_layer_library(UpdatePlugin update FOLDERS Update/Update Plugin/PIRecords.h
                       LINKS UpdateUI UpdateSource UpdateUtil KeyboardNavigationUpdate KeyboardNavigation)

# The OCR runtime: the program links the real one, the tests a recording one.
tessarin_layer_runtime(qrsk_api qrsk)

# Links against the rules that code still needs until it moves go here, each
# with its reason: tessarin_layer_exception(<library> <other> <why>). None
# remain.
