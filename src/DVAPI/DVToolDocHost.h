// What tools and the page view API ask of a viewer document: its engine
// document and its active and last active tools. The document model
// implements it and installs it at start-up.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

struct _t_DVTool;

class DVToolDocHost {
public:
  virtual ~DVToolDocHost() = default;
  virtual DDDoc pdDoc(DVDoc doc) const = 0;
  // None until the first activation.
  virtual _t_DVTool* activeTool(DVDoc doc) const = 0;
  virtual _t_DVTool* lastActiveTool(DVDoc doc) const = 0;
  virtual void setActiveTool(DVDoc doc, _t_DVTool* tool) = 0;
  virtual void setLastActiveTool(DVDoc doc, _t_DVTool* tool) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVToolDocHost* DVInstallToolDocHost(DVToolDocHost* host);
// Null before the document model has started.
DVToolDocHost* DVCurrentToolDocHost();
