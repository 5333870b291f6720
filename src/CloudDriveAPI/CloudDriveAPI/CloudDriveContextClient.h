// An account client whose every request is a request context of its own
// kind: each call makes the context, fills it and runs it. Kinds names the
// context classes (Create, List, Upload, Download, Remove); the client's
// source file instantiates the class, after including the contexts.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveRequestContext.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

// Client is the concrete account class, deriving from this one and offering shared_from_this. It
// must already be owned by a shared_ptr when a request is made, or shared_from_this throws
// std::bad_weak_ptr. The methods below only translate arguments into context fields; they apply no
// defaults and call no response themselves.
template <typename Client, typename Kinds> class CloudDriveContextClient : public CloudDriveClient {
public:
  void createFolderWithName(const QString& name, CloudDriveItemPtr parent,
                            FolderResponse response) override;
  void listFolder(CloudDriveItemPtr folder, ListResponse response) override;
  void listFolderWithId(const QString& folderId, ListResponse response) override;
  void updloadFileWithURL(const QString& localPath, const QString& name, const QString& parentId,
                          const std::optional<CloudItemURL>& destination, FileResponse response,
                          Progress progress) override;
  void downloadFile(CloudDriveFileItemPtr file, bool overwrite, const QString& destination,
                    FileResponse response, Progress progress) override;
  void downloadFileWithURL(const CloudItemURL& url, bool overwrite, const QString& destination,
                           FileResponse response, Progress progress) override;
  void removeItem(CloudDriveItemPtr item, ItemResponse response) override;

  // The requests still running, oldest first.
  const CloudDriveRequestContext::List& requestContexts() const { return *requestContexts_; }
  // Lets a holder reach the list without keeping it alive: lock it before each use and expect null
  // once the client is gone.
  std::weak_ptr<CloudDriveRequestContext::List> requestList() const { return requestContexts_; }

private:
  // Makes a context of the given kind for this client; its constructor must accept a shared
  // pointer to Client.
  template <typename Context> std::shared_ptr<Context> make();

  // On the heap rather than a plain member, so that requestList can give out a weak pointer to it.
  std::shared_ptr<CloudDriveRequestContext::List> requestContexts_ =
      std::make_shared<CloudDriveRequestContext::List>();
};

// The bodies: included by the client's source file only.
#ifdef CLOUD_DRIVE_CONTEXT_CLIENT_BODIES

template <typename Client, typename Kinds>
template <typename Context>
std::shared_ptr<Context> CloudDriveContextClient<Client, Kinds>::make()
{
  // The cast down to Client is resolved at compile time and needs the complete class, which is why
  // the bodies are instantiated from the client's source file.
  return std::make_shared<Context>(static_cast<Client*>(this)->shared_from_this());
}

// The pattern of all the requests: make the context, fill its fields, then run it. Everything must
// be set before run, since the context gets nothing more from here afterwards.
template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::createFolderWithName(const QString& name,
                                                                  CloudDriveItemPtr parent,
                                                                  FolderResponse response)
{
  auto context = make<typename Kinds::Create>();
  context->parent = std::move(parent);
  context->name = name;
  context->response = std::move(response);
  // The local pointer goes away on return, so work that outlasts this call depends on run or what
  // it starts holding the context.
  CloudDriveRequestContext::run(context);
}

// Uses the same context kind as listFolderWithId but sets folder and leaves folderId at its
// default. A null folder is passed on as it is, to mean the root.
template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::listFolder(CloudDriveItemPtr folder,
                                                        ListResponse response)
{
  auto context = make<typename Kinds::List>();
  context->folder = std::move(folder);
  context->response = std::move(response);
  CloudDriveRequestContext::run(context);
}

template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::listFolderWithId(const QString& folderId,
                                                              ListResponse response)
{
  auto context = make<typename Kinds::List>();
  // The counterpart of listFolder: folderId is set and folder keeps its default, so the List
  // context has to accept either field.
  context->folderId = folderId;
  context->response = std::move(response);
  CloudDriveRequestContext::run(context);
}

// Serves both new files and replacements: the context receives destination, name and parentId
// together and has to choose by whether dstURL holds a value.
template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::updloadFileWithURL(
    const QString& localPath, const QString& name, const QString& parentId,
    const std::optional<CloudItemURL>& destination, FileResponse response, Progress progress)
{
  auto context = make<typename Kinds::Upload>();
  // A local path, despite the field's name; in an upload the cloud address is dstURL.
  context->srcURL = localPath;
  context->dstURL = destination;
  // A null name or parentId goes through unchanged; the defaults are not filled in here.
  context->name = name;
  context->parentId = parentId;
  context->response = std::move(response);
  context->progress = std::move(progress);
  CloudDriveRequestContext::run(context);
}

// Names the source by its item and leaves srcURL at its default; downloadFileWithURL does the
// reverse with the same context kind.
template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::downloadFile(CloudDriveFileItemPtr file,
                                                          bool overwrite,
                                                          const QString& destination,
                                                          FileResponse response, Progress progress)
{
  auto context = make<typename Kinds::Download>();
  context->file = std::move(file);
  context->overwrite = overwrite;
  // Here dstURL is a local path, the opposite of its role in an upload. An empty one is passed on,
  // so the cache location is not chosen here.
  context->dstURL = destination;
  context->response = std::move(response);
  context->progress = std::move(progress);
  CloudDriveRequestContext::run(context);
}

template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::downloadFileWithURL(const CloudItemURL& url,
                                                                 bool overwrite,
                                                                 const QString& destination,
                                                                 FileResponse response,
                                                                 Progress progress)
{
  auto context = make<typename Kinds::Download>();
  // The cloud address stands in for the item, and file keeps its default. The other fields are
  // filled as in downloadFile, so a new download option has to be set in both.
  context->srcURL = url;
  context->overwrite = overwrite;
  context->dstURL = destination;
  context->response = std::move(response);
  context->progress = std::move(progress);
  CloudDriveRequestContext::run(context);
}

template <typename Client, typename Kinds>
void CloudDriveContextClient<Client, Kinds>::removeItem(CloudDriveItemPtr item,
                                                        ItemResponse response)
{
  // Removal has no progress to report, so only the item and the response are set.
  auto context = make<typename Kinds::Remove>();
  context->item = std::move(item);
  context->response = std::move(response);
  CloudDriveRequestContext::run(context);
}

#endif
