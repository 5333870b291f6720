#include "DVAPI/DVDocModel.h"

namespace {
DVDocModel* gModel = nullptr;
} // namespace

DVDocModel* DVInstallDocModel(DVDocModel* model)
{
  DVDocModel* previous = gModel;
  gModel = model;
  return previous;
}

DVDocModel* DVCurrentDocModel()
{
  return gModel;
}
