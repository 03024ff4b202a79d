#include "core/cookie_jar.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestavo {
namespace {

std::string errnoText() { return std::strerror(errno); }

// Copies every cookie of `from` into `to`.
void copyCookies(SoupCookieJar* from, SoupCookieJar* to) {
  GSList* cookies = soup_cookie_jar_all_cookies(from);
  for (GSList* l = cookies; l; l = l->next) {
    soup_cookie_jar_add_cookie(to, static_cast<SoupCookie*>(l->data));  // takes ownership
  }
  g_slist_free(cookies);
}

}  // namespace

CookieJar::CookieJar() : jar_(soup_cookie_jar_new()) {}

CookieJar::~CookieJar() { g_object_unref(jar_); }

Status CookieJar::open(const std::string& path) {
  // Opened for reading and appending, created when missing; only this can fail.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Status::failure("failed to open cookie jar " + path + ": " + errnoText());
  ::close(fd);
  path_ = path;

  // libsoup reads the cookies.txt format itself; lines it cannot read are
  // skipped, so content that is not a jar gives an empty one.
  SoupCookieJar* stored = soup_cookie_jar_text_new(path.c_str(), TRUE);
  copyCookies(stored, jar_);
  g_object_unref(stored);
  return Status::success();
}

Status CookieJar::save() const {
  if (path_.empty()) return Status::failure("cookie jar was never opened");
  // Written beside the jar and moved over it, so a failed write keeps the old file.
  const std::string temp = path_ + ".tmp";
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Status::failure("failed to write cookie jar " + temp + ": " + errnoText());
  ::close(fd);

  // A writable text jar appends every persistent cookie added to it.
  SoupCookieJar* writer = soup_cookie_jar_text_new(temp.c_str(), FALSE);
  copyCookies(jar_, writer);
  g_object_unref(writer);

  if (std::rename(temp.c_str(), path_.c_str()) != 0) {
    std::string error = errnoText();
    ::unlink(temp.c_str());
    return Status::failure("failed to replace cookie jar " + path_ + ": " + error);
  }
  return Status::success();
}

}  // namespace kestavo
