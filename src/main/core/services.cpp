/*
 * Keeps the shell's services in one ordered list and drives their life cycle over it. The list's
 * order is the set-up order, and a shared count of services set up tells the tear-down where to
 * begin, so it also fits a start that failed halfway.
 */
#include "core/services.h"

#include <filesystem>

#include "core/app_data.h"
#include "core/bridge_dispatcher.h"

namespace kestavo {

void ServiceRegistry::add(std::unique_ptr<Service> service) {
  for (auto& existing : services_) {
    if (existing->name() == service->name()) {
      existing = std::move(service);
      return;
    }
  }
  services_.push_back(std::move(service));
}

Status ServiceRegistry::setUpAll(const ServiceContext& context,
                                 const std::function<void(const std::string&)>& onSetUp) {
  // The member itself is the loop index, so after a failure at index 2 it stays 2: tearDownAll
  // then ends services 1 and 0 but not the one that failed.
  for (setUpCount_ = 0; setUpCount_ < services_.size(); ++setUpCount_) {
    Service& service = *services_[setUpCount_];
    Status status = service.setUp(context);
    if (!status) return status;
    if (onSetUp) onSetUp(service.name());
  }
  return Status::success();
}

// A failing service doesn't stop the rest from being torn down. The count ends at 0, so a second
// call does nothing.
Status ServiceRegistry::tearDownAll() {
  Status first = Status::success();
  while (setUpCount_ > 0) {
    Status status = services_[--setUpCount_]->tearDown();
    if (!status && first) first = status;
  }
  return first;
}

std::vector<std::string> ServiceRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& s : services_) out.push_back(s->name());
  return out;
}

std::vector<std::string> ServiceRegistry::pageScripts() const {
  std::vector<std::string> out;
  for (const auto& s : services_) {
    if (std::string script = s->pageScript(); !script.empty()) out.push_back(std::move(script));
  }
  return out;
}

// The registry keeps ownership; the pointer dies when add() replaces that service.
Service* ServiceRegistry::find(const std::string& name) const {
  for (const auto& s : services_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

Status HttpService::setUp(const ServiceContext& context) {
  FolderResult folder = appDataFolder(context.config->identifier);
  if (!folder.status) return folder.status;
  return jar_.open((std::filesystem::path(folder.path) / ".cookies").string());
}

Status HttpService::tearDown() { return jar_.save(); }

std::string OpenerService::pageScript() const { return linkInterceptorScript(); }

ServiceRegistry makeShellServices() {
  ServiceRegistry registry;
  registry.add(std::make_unique<HttpService>());
  registry.add(std::make_unique<FsService>());
  registry.add(std::make_unique<OpenerService>());
  return registry;
}

}  // namespace kestavo
