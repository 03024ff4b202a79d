// The shell's services: registered in order, set up in that order, torn down
// in reverse at normal exit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "config/shell_configuration.h"
#include "core/cookie_jar.h"

namespace kestavo {

struct ServiceContext {
  const config::ShellConfiguration* config = nullptr;
};

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string name() const = 0;
  virtual std::string pageScript() const { return {}; }
  virtual Status setUp(const ServiceContext& context) = 0;
  // Called at normal exit only.
  virtual Status tearDown() { return Status::success(); }
};

class ServiceRegistry {
 public:
  // A later registration under the same name replaces the earlier one in place.
  void add(std::unique_ptr<Service> service);
  // In registration order; stops at the first error. `onSetUp` hears each
  // service's name after its set-up succeeded.
  Status setUpAll(const ServiceContext& context,
                  const std::function<void(const std::string&)>& onSetUp = {});
  // Reverse order, only the services that were set up; first error is returned.
  Status tearDownAll();

  std::vector<std::string> names() const;
  std::vector<std::string> pageScripts() const;  // non-empty ones, in order
  Service* find(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<Service>> services_;
  std::size_t setUpCount_ = 0;
};

// HTTP client: creates appDataFolder and opens its cookie jar there; writes it
// back at exit.
class HttpService : public Service {
 public:
  std::string name() const override { return "http"; }
  Status setUp(const ServiceContext& context) override;
  Status tearDown() override;
  const CookieJar& cookies() const { return jar_; }

 private:
  CookieJar jar_;
};

// File-system service: nothing of it is granted to the page.
class FsService : public Service {
 public:
  std::string name() const override { return "fs"; }
  Status setUp(const ServiceContext&) override { return Status::success(); }
};

// Opener: carries the link interceptor; its command runs in the Bridge.
class OpenerService : public Service {
 public:
  std::string name() const override { return "opener"; }
  std::string pageScript() const override;
  Status setUp(const ServiceContext&) override { return Status::success(); }
};

// http, fs, opener.
ServiceRegistry makeShellServices();

}  // namespace kestavo
