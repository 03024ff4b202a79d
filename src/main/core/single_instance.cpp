#include "core/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace kestavo {
namespace {

constexpr const char kPresentRequest[] = "present\n";
constexpr const char kPresentAnswer[] = "ok\n";
// A channel path that does not fit a socket address becomes an abstract address,
// written with this mark in front.
constexpr char kAbstractMark = '@';

bool isAbstract(const std::string& channel) {
  return !channel.empty() && channel[0] == kAbstractMark;
}

std::string digestOf(const std::string& text) {
  gchar* hex = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), -1);
  std::string digest(hex, 32);
  g_free(hex);
  return digest;
}

GSocketAddress* socketAddress(const std::string& channel) {
  if (isAbstract(channel)) {
    const std::string name = channel.substr(1);
    return g_unix_socket_address_new_with_type(name.c_str(), static_cast<gint>(name.size()),
                                               G_UNIX_SOCKET_ADDRESS_ABSTRACT);
  }
  return g_unix_socket_address_new(channel.c_str());
}

class GioPresentListener final : public PresentListener {
 public:
  GioPresentListener(std::string channel, std::function<void()> onPresent)
      : channel_(std::move(channel)),
        onPresent_(std::move(onPresent)),
        cancellable_(g_cancellable_new()) {}

  ~GioPresentListener() override {
    g_cancellable_cancel(cancellable_);
    if (service_ != nullptr) {
      g_socket_service_stop(service_);
      g_socket_listener_close(G_SOCKET_LISTENER(service_));
      g_signal_handlers_disconnect_by_data(service_, this);
      g_object_unref(service_);
      if (!isAbstract(channel_)) unlink(channel_.c_str());
    }
    g_object_unref(cancellable_);
  }

  Status start() {
    // A socket left by a copy that crashed; ours now, since we hold the lock.
    if (!isAbstract(channel_)) unlink(channel_.c_str());
    GSocketAddress* address = socketAddress(channel_);
    service_ = g_socket_service_new();
    GError* error = nullptr;
    const gboolean added =
        g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
    g_object_unref(address);
    if (!added) {
      Status failed = Status::failure("cannot listen on " + channel_ + ": " + error->message);
      g_error_free(error);
      return failed;
    }
    if (!isAbstract(channel_)) chmod(channel_.c_str(), 0600);
    g_signal_connect(service_, "incoming", G_CALLBACK(onIncoming), this);
    g_socket_service_start(service_);
    return Status::success();
  }

 private:
  struct Request {
    GioPresentListener* listener;
    GSocketConnection* connection;
    char buffer[sizeof kPresentRequest];
  };

  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*,
                             gpointer data) {
    auto* self = static_cast<GioPresentListener*>(data);
    // Only the same user's processes may ask; the runtime folder is private to
    // the user already, an abstract address is not.
    GCredentials* credentials =
        g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr);
    const bool sameUser =
        credentials != nullptr && g_credentials_get_unix_user(credentials, nullptr) == getuid();
    if (credentials != nullptr) g_object_unref(credentials);
    if (!sameUser) return TRUE;

    auto* request = new Request{self, G_SOCKET_CONNECTION(g_object_ref(connection)), {}};
    g_input_stream_read_all_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)),
                                  request->buffer, sizeof kPresentRequest - 1, G_PRIORITY_DEFAULT,
                                  self->cancellable_, onRead, request);
    return TRUE;
  }

  static void onRead(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<Request*>(data);
    gsize read = 0;
    GError* error = nullptr;
    const gboolean ok =
        g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &read, &error);
    const bool cancelled =
        error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error != nullptr) g_error_free(error);
    if (ok && !cancelled && read == sizeof kPresentRequest - 1 &&
        std::memcmp(request->buffer, kPresentRequest, read) == 0) {
      request->listener->onPresent_();
      GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(request->connection));
      g_output_stream_write_all(out, kPresentAnswer, sizeof kPresentAnswer - 1, nullptr, nullptr,
                                nullptr);
    }
    g_io_stream_close(G_IO_STREAM(request->connection), nullptr, nullptr);
    g_object_unref(request->connection);
    delete request;
  }

  std::string channel_;
  std::function<void()> onPresent_;
  GCancellable* cancellable_;
  GSocketService* service_ = nullptr;
};

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceClaim claimDataFolder(const std::string& dataFolder) {
  const std::string path = dataFolder + "/" + kInstanceLockFile;
  // Close-on-exec: WebKit's helper processes outlive the program by a moment and
  // must not keep the folder locked for the next start.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return {Status::failure("cannot open " + path + ": " + std::strerror(errno)), nullptr};
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return {Status::success(), nullptr};
    return {Status::failure("cannot lock " + path + ": " + std::strerror(error)), nullptr};
  }
  return {Status::success(), std::make_unique<InstanceLock>(fd)};
}

std::string instanceChannelPath(const std::string& dataFolder, const std::string& runtimeFolder) {
  const std::string name = "kestavo-" + digestOf(dataFolder) + ".socket";
  std::string path = runtimeFolder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  if (path.size() < sizeof(sockaddr_un::sun_path)) return path;
  return std::string(1, kAbstractMark) + name + "-" + std::to_string(getuid());
}

std::unique_ptr<PresentListener> listenForPresentRequests(const std::string& channelPath,
                                                          std::function<void()> onPresent,
                                                          Status* status) {
  auto listener = std::make_unique<GioPresentListener>(channelPath, std::move(onPresent));
  Status started = listener->start();
  if (status != nullptr) *status = started;
  if (!started) return nullptr;
  return listener;
}

bool askRunningCopyToPresent(const std::string& channelPath, int timeoutMs) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socklen_t length = 0;
  if (isAbstract(channelPath)) {
    const std::string name = channelPath.substr(1);
    if (name.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  } else {
    if (channelPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, channelPath.data(), channelPath.size());
    length = static_cast<socklen_t>(sizeof address);
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      timeval wait{};
      wait.tv_sec = std::max<long>(0, left.count() / 1000000);
      wait.tv_usec = std::max<long>(1000, left.count() % 1000000);
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      char answer[sizeof kPresentAnswer] = {};
      const bool sent = send(fd, kPresentRequest, sizeof kPresentRequest - 1, MSG_NOSIGNAL) ==
                        static_cast<ssize_t>(sizeof kPresentRequest - 1);
      const ssize_t got = sent ? recv(fd, answer, sizeof answer - 1, MSG_WAITALL) : -1;
      close(fd);
      return got == static_cast<ssize_t>(sizeof kPresentAnswer - 1) &&
             std::memcmp(answer, kPresentAnswer, sizeof kPresentAnswer - 1) == 0;
    }
    close(fd);
    // The running copy may hold the lock but not listen yet.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kestavo
