/*
 * Keeps one copy per data folder with a lock file and a one-line request over a Unix socket.
 * claimDataFolder decides who is first; that copy listens on a socket file in the folder or,
 * failing that, on a random abstract name recorded there. A later start tries the same two places
 * in the same order, checks the peer's user, sends its line and waits for the answer. Both ends
 * share the line's format and limits. The lock must be held from before listening until the
 * listener is gone, since both its start and its end delete channel files.
 */
#include "core/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

namespace kestavo {
namespace {

constexpr const char kPresentRequest[] = "present";
constexpr const char kPresentAnswer[] = "ok\n";
constexpr const char kStartupIdField[] = "startup-id=";
constexpr const char kActivationTokenField[] = "activation-token=";
// A request is one line; anything longer is not one of ours.
constexpr std::size_t kMaxRequestBytes = 2048;
// Two fields of full length still fit a request: 7 bytes of "present", 12 + 512 for the start-up
// id and 18 + 512 for the token make 1061, well under kMaxRequestBytes.
constexpr std::size_t kMaxFieldBytes = 512;
constexpr const char kAbstractPrefix[] = "kestavo-";
// An abstract address is written with this mark in front.
constexpr char kAbstractMark = '@';

bool isAbstract(const std::string& channel) {
  return !channel.empty() && channel[0] == kAbstractMark;
}

std::string inFolder(const std::string& folder, const char* name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path + name;
}

// The socket's path, or empty when it does not fit a socket address.
std::string socketPath(const std::string& dataFolder) {
  std::string path = inFolder(dataFolder, kInstanceSocketFile);
  // Strictly less, to leave a byte for the terminating zero: with Linux's 108-byte sun_path the
  // longest path is 107 bytes.
  return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

// True for an empty text too; the caller checks the length first.
bool isLowerHex(const std::string& text) {
  return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// 16 random bytes become 32 hex digits after the prefix, 0x3f giving "3f". getrandom may be
// interrupted or return fewer bytes than asked, hence the loop.
std::optional<std::string> randomAbstractName() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = kAbstractPrefix;
  for (unsigned char b : bytes) {
    name.push_back(kDigits[b >> 4]);
    name.push_back(kDigits[b & 15]);
  }
  return name;
}

// The abstract address the running copy wrote into the data folder, if any.
std::optional<std::string> recordedAbstractName(const std::string& dataFolder) {
  const std::string file = inFolder(dataFolder, kInstanceAddressFile);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  // Larger than the 40 bytes of a valid name (8 of prefix, 32 digits), so a file with more in it,
  // even a trailing newline, shows a wrong size below and is rejected.
  char buffer[64];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got <= 0) return std::nullopt;
  const std::string name(buffer, static_cast<std::size_t>(got));
  const std::size_t prefix = sizeof kAbstractPrefix - 1;
  if (name.size() != prefix + 32 || name.compare(0, prefix, kAbstractPrefix) != 0 ||
      !isLowerHex(name.substr(prefix))) {
    return std::nullopt;
  }
  return name;
}

// Written whole or not at all: a later start must never read half a name.
bool recordAbstractName(const std::string& dataFolder, const std::string& name) {
  const std::string file = inFolder(dataFolder, kInstanceAddressFile);
  const std::string temporary = file + ".new";
  // A crash between creating and renaming leaves this file behind, and O_EXCL would then fail at
  // every later start.
  unlink(temporary.c_str());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
  close(fd);
  if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A launcher's id travels as one field of the request line: printable, no blanks.
bool isFieldValue(const std::string& value) {
  // The range test also drops bytes above 0x7f, whether char is signed or not, so a value can't
  // break the line or split into two words.
  if (value.empty() || value.size() > kMaxFieldBytes) return false;
  return std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c <= '~'; });
}

// An unfit value drops only its own field: the request still goes out, as "present
// startup-id=abc\n" or in the shortest case "present\n".
std::string requestLine(const PresentRequest& request) {
  std::string line = kPresentRequest;
  if (isFieldValue(request.startupId)) {
    line += std::string(" ") + kStartupIdField + request.startupId;
  }
  if (isFieldValue(request.activationToken)) {
    line += std::string(" ") + kActivationTokenField + request.activationToken;
  }
  return line + "\n";
}

// The first word must be exactly "present". Of a field given twice the last valid value wins, and
// an invalid value leaves the field as it was.
std::optional<PresentRequest> parseRequestLine(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  if (!(words >> word) || word != kPresentRequest) return std::nullopt;
  PresentRequest request;
  auto field = [&word](const char* name, std::string& into) {
    const std::size_t length = std::strlen(name);
    // compare is non-zero for a word shorter than the name, so substr never starts past the word's
    // end.
    if (word.compare(0, length, name) == 0 && isFieldValue(word.substr(length))) {
      into = word.substr(length);
    }
  };
  // Fields this copy does not know are left for newer ones.
  while (words >> word) {
    field(kStartupIdField, request.startupId);
    field(kActivationTokenField, request.activationToken);
  }
  return request;
}

GSocketAddress* socketAddress(const std::string& channel) {
  if (isAbstract(channel)) {
    const std::string name = channel.substr(1);
    // GIO puts the leading zero byte in front itself, so the mark is cut off here. This address
    // type isn't padded, which must match the length connectTo computes.
    return g_unix_socket_address_new_with_type(name.c_str(), static_cast<gint>(name.size()),
                                               G_UNIX_SOCKET_ADDRESS_ABSTRACT);
  }
  return g_unix_socket_address_new(channel.c_str());
}

class GioPresentListener final : public PresentListener {
 public:
  GioPresentListener(std::string dataFolder, std::function<void(const PresentRequest&)> onPresent)
      : dataFolder_(std::move(dataFolder)),
        onPresent_(std::move(onPresent)),
        cancellable_(g_cancellable_new()),
        service_(g_socket_service_new()) {}

  ~GioPresentListener() override {
    // Reads still pending end with a cancellation error; onRead then frees their requests without
    // touching this listener, which is gone by that time.
    g_cancellable_cancel(cancellable_);
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_signal_handlers_disconnect_by_data(service_, this);
    g_object_unref(service_);
    // channel_ is empty when start() failed, and then nothing is removed. This must run while the
    // folder's lock is still held, or it could delete the files of a copy started since.
    if (isAbstract(channel_)) {
      unlink(inFolder(dataFolder_, kInstanceAddressFile).c_str());
    } else if (!channel_.empty()) {
      unlink(channel_.c_str());
    }
    g_object_unref(cancellable_);
  }

  Status start() {
    std::string error;
    // What a copy that crashed left behind is ours now, since we hold the lock.
    const std::string path = socketPath(dataFolder_);
    if (!path.empty()) {
      // Binding to a path that exists fails, even when nobody listens on it any more.
      unlink(path.c_str());
      if (listenOn(path, error)) {
        chmod(path.c_str(), 0600);
        // A name left from an earlier start would point later starts to an address this copy
        // doesn't hold.
        unlink(inFolder(dataFolder_, kInstanceAddressFile).c_str());
        channel_ = path;
        return begin();
      }
    }
    const std::optional<std::string> name = randomAbstractName();
    if (!name) return Status::failure("no random name for the channel");
    const std::string abstract = std::string(1, kAbstractMark) + *name;
    // Listening comes before recording, so a later start that reads the name finds a socket behind
    // it.
    if (!listenOn(abstract, error)) {
      return Status::failure("cannot listen for other starts: " + error);
    }
    if (!recordAbstractName(dataFolder_, *name)) {
      return Status::failure("cannot record the channel's address in " + dataFolder_);
    }
    channel_ = abstract;
    return begin();
  }

 private:
  // One per accepted connection, on the heap because the asynchronous read writes into `chunk`
  // after the caller has returned. It owns a reference to the connection but not the listener, and
  // onRead deletes it once no further read is started.
  struct Request {
    GioPresentListener* listener;
    GSocketConnection* connection;
    std::string line;
    char chunk[256];
  };

  bool listenOn(const std::string& channel, std::string& error) {
    GSocketAddress* address = socketAddress(channel);
    GError* failure = nullptr;
    const gboolean added =
        g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &failure);
    g_object_unref(address);
    if (!added) {
      error = failure->message;
      g_error_free(failure);
    }
    return added;
  }

  // Connections are handed out by the main loop, so one that arrives between listenOn and here
  // still reaches the handler.
  Status begin() {
    g_signal_connect(service_, "incoming", G_CALLBACK(onIncoming), this);
    g_socket_service_start(service_);
    return Status::success();
  }

  static gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*,
                             gpointer data) {
    auto* self = static_cast<GioPresentListener*>(data);
    // Only the same user's processes may ask.
    GCredentials* credentials =
        g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr);
    const bool sameUser =
        credentials != nullptr && g_credentials_get_unix_user(credentials, nullptr) == getuid();
    if (credentials != nullptr) g_object_unref(credentials);
    // No reference is taken here, so the connection closes when the service drops its own. TRUE
    // means handled.
    if (!sameUser) return TRUE;

    auto* request = new Request{self, G_SOCKET_CONNECTION(g_object_ref(connection)), {}, {}};
    readMore(request);
    return TRUE;
  }

  static void readMore(Request* request) {
    g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(request->connection)),
                              request->chunk, sizeof request->chunk, G_PRIORITY_DEFAULT,
                              request->listener->cancellable_, onRead, request);
  }

  // Collects chunks until a newline shows up: "present start" followed by "up-id=a\n" is answered
  // as one line. End of stream (0) and errors (-1) close the connection unanswered, as does a line
  // that is too long.
  static void onRead(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<Request*>(data);
    GError* error = nullptr;
    const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
    if (error != nullptr) g_error_free(error);
    if (read > 0) {
      request->line.append(request->chunk, static_cast<std::size_t>(read));
      const std::size_t end = request->line.find('\n');
      // The size is tested after each chunk of at most 256 bytes, so the buffer can reach 2048 +
      // 256 = 2304 bytes before the request is given up.
      if (end == std::string::npos && request->line.size() <= kMaxRequestBytes) {
        readMore(request);
        return;
      }
      if (end != std::string::npos && end <= kMaxRequestBytes) {
        answer(request, request->line.substr(0, end));
      }
    }
    g_io_stream_close(G_IO_STREAM(request->connection), nullptr, nullptr);
    g_object_unref(request->connection);
    delete request;
  }

  static void answer(Request* request, const std::string& line) {
    const std::optional<PresentRequest> present = parseRequestLine(line);
    if (!present) return;
    // The callback runs before the answer is written, so "ok" tells the asker that it has
    // returned. A malformed request gets no answer at all.
    request->listener->onPresent_(*present);
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(request->connection));
    g_output_stream_write_all(out, kPresentAnswer, sizeof kPresentAnswer - 1, nullptr, nullptr,
                              nullptr);
  }

  std::string dataFolder_;
  std::function<void(const PresentRequest&)> onPresent_;
  GCancellable* cancellable_;
  GSocketService* service_;
  std::string channel_;  // empty until listening
};

// A socket connected to `channel` ("@name" for an abstract address), or -1.
int connectTo(const std::string& channel) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Keeps at least one zero byte after a path, from the zeroed structure.
  if (channel.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, channel.data(), channel.size());
  auto length = static_cast<socklen_t>(sizeof address);
  if (isAbstract(channel)) {
    address.sun_path[0] = '\0';
    // An abstract name is compared over its full length, zeros included, so the length must end
    // with the name. For "@" and 40 characters that is 41 bytes after the family field, the mark's
    // place now holding the zero byte.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + channel.size());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// For a connected client the kernel reports the credentials the listening side had when it began
// to listen.
bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == getuid();
}

// Sends the request line and waits for the answer until `deadline`.
bool exchange(int fd, const std::string& line, std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
      deadline - std::chrono::steady_clock::now());
  timeval wait{};
  wait.tv_sec = std::max<long>(0, left.count() / 1000000);
  // A timeout of zero would mean waiting for ever, so the microseconds never fall below 1000. With
  // 1.5 s left this gives 1 s and 500000 µs; with the deadline passed, 0 s and 1000 µs.
  wait.tv_usec = std::max<long>(1000, left.count() % 1000000);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char answer[sizeof kPresentAnswer] = {};
  const bool sent =
      send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
  // MSG_WAITALL gathers all three bytes of the answer even if they come in pieces; a timeout or a
  // closed connection gives fewer, or -1, and counts as no answer.
  const ssize_t got = sent ? recv(fd, answer, sizeof answer - 1, MSG_WAITALL) : -1;
  return got == static_cast<ssize_t>(sizeof kPresentAnswer - 1) &&
         std::memcmp(answer, kPresentAnswer, sizeof kPresentAnswer - 1) == 0;
}

}  // namespace

InstanceLock::~InstanceLock() {
  // Closing the descriptor releases the lock; the file itself stays for the next start.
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
    // Saved because close() may overwrite errno. EWOULDBLOCK means another holder, which is no
    // error: the status is success and the lock null, so callers must look at both.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return {Status::success(), nullptr};
    return {Status::failure("cannot lock " + path + ": " + std::strerror(error)), nullptr};
  }
  return {Status::success(), std::make_unique<InstanceLock>(fd)};
}

PresentRequest presentRequestFromEnvironment() {
  PresentRequest request;
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) request.startupId = id;
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) request.activationToken = token;
  return request;
}

std::unique_ptr<PresentListener> listenForPresentRequests(
    const std::string& dataFolder, std::function<void(const PresentRequest&)> onPresent,
    Status* status) {
  auto listener = std::make_unique<GioPresentListener>(dataFolder, std::move(onPresent));
  Status started = listener->start();
  if (status != nullptr) *status = started;
  // Destroys the half-started listener; its reason is left in `status`, if the caller gave one.
  if (!started) return nullptr;
  return listener;
}

bool askRunningCopyToPresent(const std::string& dataFolder, const PresentRequest& request,
                             int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::string line = requestLine(request);
  const std::string path = socketPath(dataFolder);
  for (;;) {
    int fd = path.empty() ? -1 : connectTo(path);
    if (fd < 0) {
      // Read again on every round, as the running copy may record its name while this one waits.
      if (std::optional<std::string> name = recordedAbstractName(dataFolder)) {
        fd = connectTo(std::string(1, kAbstractMark) + *name);
      }
    }
    // The first connection decides: a wrong user, a timeout or a bad answer returns false without
    // another try.
    if (fd >= 0) {
      // Whoever else holds the address is told nothing.
      const bool answered = peerIsThisUser(fd) && exchange(fd, line, deadline);
      close(fd);
      return answered;
    }
    // The running copy may hold the lock but not listen yet.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kestavo
