// The HTTP service's cookie jar, kept in <appDataFolder>/.cookies in the
// Netscape cookies.txt format. Read at start, written back at normal exit.
#pragma once

#include <string>

#include "base/status.h"

typedef struct _SoupCookieJar SoupCookieJar;

namespace kestavo {

class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // Opens the file (creating it when missing) and reads it. Content that is not
  // a cookie jar gives an empty jar and no error; only failing to open or
  // create the file fails.
  Status open(const std::string& path);

  // Replaces the file's content with the jar (persistent cookies only).
  Status save() const;

  SoupCookieJar* jar() const { return jar_; }
  const std::string& path() const { return path_; }

 private:
  SoupCookieJar* jar_;
  std::string path_;
};

}  // namespace kestavo
