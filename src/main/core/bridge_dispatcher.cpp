/*
 * Answers the page's requests and builds the scripts that send them. Bridge::handle tests a
 * request in a fixed order: key, allow-list, then the command, of which only kOpenUrlCommand has a
 * handler. openUrl checks the arguments and the scope before it calls the launcher; refusals are
 * replied to at once, a launch from the launcher's callback. In the page, bridgePageScript defines
 * the invoke entry that the link script calls, so it must have run before a click is handled.
 */
#include "core/bridge_dispatcher.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace kestavo {
namespace {

BridgeResult failure(std::string text) { return BridgeResult{false, {}, std::move(text)}; }

// Does not stop at the first difference, so the key's bytes leak nothing by timing.
bool sameKey(const std::string& a, const std::string& b) {
  // The loop indexes both strings by a's size, so the lengths must match first.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // XOR leaves a bit set where two bytes differ and OR keeps it: 'a' ^ 'b' is 0x61 ^ 0x62 =
    // 0x03, so diff stays nonzero whatever follows.
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

}  // namespace

Bridge::Bridge(std::string bridgeKey, std::string pageOrigin, config::CommandAllowList allowList,
               config::UrlOpenScope scope, std::shared_ptr<UrlLauncher> launcher)
    : key_(std::move(bridgeKey)),
      pageOrigin_(std::move(pageOrigin)),
      allowList_(std::move(allowList)),
      scope_(std::move(scope)),
      launcher_(std::move(launcher)) {}

void Bridge::handle(const BridgeRequest& request, BridgeReply reply) const {
  // The key comes first, so a request without it gets the same answer whatever command it names.
  if (!sameKey(request.key, key_)) return reply(failure("Invalid bridge key"));
  Status allowed =
      allowList_.check(request.command, request.windowLabel, request.origin == pageOrigin_);
  if (!allowed) return reply(failure(allowed.error));
  if (request.command == kOpenUrlCommand) return openUrl(request, std::move(reply));
  // Granted, but no service of this program answers it.
  reply(failure("Command " + request.command + " not found"));
}

void Bridge::openUrl(const BridgeRequest& request, BridgeReply reply) const {
  // With exceptions turned off, malformed JSON gives a discarded value instead of a throw, and the
  // next check turns that into a refusal.
  const nlohmann::json args = nlohmann::json::parse(request.argsJson, nullptr, false);
  if (args.is_discarded() || !args.is_object()) {
    return reply(failure("invalid args for command open_url: expected an object"));
  }
  auto url = args.find("url");
  if (url == args.end() || !url->is_string()) {
    return reply(failure("invalid args for command open_url: `url` must be a text"));
  }
  std::optional<std::string> with;
  // A missing `with` and an explicit null both leave the option empty; any other type than text is
  // refused, not ignored.
  if (auto w = args.find("with"); w != args.end() && !w->is_null()) {
    if (!w->is_string()) {
      return reply(failure("invalid args for command open_url: `with` must be a text"));
    }
    with = w->get<std::string>();
  }
  const std::string address = url->get<std::string>();
  // The string checked here is the very one handed to launch below.
  if (Status inScope = scope_.check(address, with); !inScope) return reply(failure(inScope.error));
  if (!launcher_) return reply(failure("no handler to open " + address));

  // The reply moves into the callback, so it outlives this call and can be used later. Nothing of
  // the Bridge is captured, so the callback does not depend on its lifetime.
  launcher_->launch(address, [reply = std::move(reply)](Status launched) {
    if (launched) {
      reply(BridgeResult{true, "null", {}});
    } else {
      reply(failure(launched.error));
    }
  });
}

std::string bridgePageScript(const std::string& bridgeKey) {
  // dump() adds the quotes and escapes, so the key lands in the script as one complete string
  // literal.
  const std::string key = nlohmann::json(bridgeKey).dump();
  // Undefined arguments become {}, because openUrl accepts nothing but an object. A missing
  // message handler gives a rejected promise, so callers handle one kind of failure. The frozen
  // value and the fixed property keep later scripts in this world from replacing invoke.
  return std::string(R"JS((function () {
  var key = )JS") +
         key + R"JS(;
  function invoke(cmd, args) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var handler = handlers && handlers.)JS" +
         kBridgeMessageHandler + R"JS(;
    if (!handler) return Promise.reject(new Error('the bridge is not available'));
    return handler.postMessage({ key: key, cmd: String(cmd), args: args === undefined ? {} : args });
  }
  Object.defineProperty(window, ')JS" +
         kBridgeGlobal + R"JS(', {
    value: Object.freeze({ invoke: invoke, os: 'linux' }),
    enumerable: false,
    writable: false,
    configurable: false
  });
})();
)JS";
}

// Takes over a left click only when the link would open elsewhere: its target is _blank, or Ctrl
// or Shift is held. A Ctrl+click on an https link of another origin goes to invoke, while a plain
// click without _blank, or a link to the page's own origin, is left to the engine. composedPath is
// walked from the innermost node, so the nearest anchor wins.
std::string linkInterceptorScript() {
  // Bubbling phase: the page's own handlers run first and may cancel the click.
  return std::string(R"JS((function () {
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath();
    var anchor = null;
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A') {
        anchor = node;
        break;
      }
    }
    if (!anchor || !anchor.href) return;
    if (!(anchor.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    var url;
    try {
      url = new URL(anchor.href);
    } catch (e) {
      return;
    }
    // An opaque origin ("null", e.g. mailto:) is never the page's own.
    if (url.origin !== 'null' && url.origin === window.location.origin) return;
    if (schemes.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    // Not awaited. This script lives in the bridge's own world, whose rejections the page
    // never sees: a refusal reaches the page as an error event carrying only its text.
    window.)JS") +
         kBridgeGlobal + R"JS(.invoke(')JS" + kOpenUrlCommand + R"JS(', { url: url.href })
      .then(null, function (error) {
        var text = error && error.message !== undefined ? String(error.message) : String(error);
        window.dispatchEvent(new ErrorEvent('error', { message: text }));
      });
  });
})();
)JS";
}

// Listening in the capture phase lets the document see an event that does not bubble. A bad
// data-request throws inside the try and becomes a rejected promise, so it is answered like a
// refusal. An undefined value is turned into null because JSON.stringify would drop the field. The
// answer is set before its event is dispatched, so a listener can read it at once.
std::string automationBridgeHookScript() {
  // Only strings cross between the worlds (attributes), never an object of this one.
  return std::string(R"JS((function () {
  document.addEventListener(')JS") +
         kAutomationBridgeEvent + R"JS(', function (event) {
    var element = event.target;
    var answer = function (result) {
      element.setAttribute('data-answer', JSON.stringify(result));
      element.dispatchEvent(new Event(')JS" +
         kAutomationBridgeEvent + R"JS(-answer'));
    };
    var sent;
    try {
      var request = JSON.parse(element.getAttribute('data-request'));
      sent = request.raw
        ? window.webkit.messageHandlers.)JS" +
         kBridgeMessageHandler + R"JS(.postMessage(request.message)
        : window.)JS" +
         kBridgeGlobal + R"JS(.invoke(request.cmd, request.args);
    } catch (e) {
      sent = Promise.reject(e);
    }
    Promise.resolve(sent).then(function (value) {
      answer({ ok: true, value: value === undefined ? null : value });
    }, function (e) {
      answer({ ok: false, error: String(e && e.message !== undefined ? e.message : e) });
    });
  }, true);
})();
)JS";
}

}  // namespace kestavo
