/*
 * Builds the policy as one string of fixed directives, in which only the style and connect sources
 * vary with the caller's lists.
 */
#include "config/content_security_policy.h"

namespace kestavo::config {
namespace {

std::string withSources(std::string directive, const std::vector<std::string>& sources) {
  // Sources are appended verbatim, so hashes need their quotes already. An empty list leaves
  // 'self' alone.
  for (const std::string& source : sources) directive += " " + source;
  return directive;
}

}  // namespace

std::string contentSecurityPolicy(const std::vector<std::string>& inlineStyleHashes,
                                  const std::vector<std::string>& connectOrigins) {
  return "default-src 'self'; " + withSources("style-src 'self'", inlineStyleHashes) +
         "; img-src 'self' data: blob:; font-src 'self'; " +
         withSources("connect-src 'self'", connectOrigins) +
         "; frame-src 'self'; object-src 'none'; base-uri 'none'";
}

}  // namespace kestavo::config
