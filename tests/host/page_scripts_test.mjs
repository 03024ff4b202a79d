// Runs the bridge script and the link interceptor in a DOM and checks what
// reaches the bridge.  Usage: node page_scripts_test.mjs <dump-tool> <web-dir>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const [dumpTool, webDir] = process.argv.slice(2);
const require = createRequire(path.resolve(webDir, 'package.json'));
const { JSDOM, VirtualConsole } = require('jsdom');

const KEY = 'k3y-0f-tw3nty-chars!';
const dir = mkdtempSync(path.join(tmpdir(), 'kestavo-scripts-'));
let bridgeScript, interceptorScript;
try {
  execFileSync(dumpTool, [KEY, path.join(dir, 'bridge.js'), path.join(dir, 'interceptor.js')]);
  bridgeScript = readFileSync(path.join(dir, 'bridge.js'), 'utf8');
  interceptorScript = readFileSync(path.join(dir, 'interceptor.js'), 'utf8');
} finally {
  rmSync(dir, { recursive: true, force: true });
}

// A page with both scripts and a recording message handler.
function page(body = '') {
  const dom = new JSDOM(`<!doctype html><body>${body}</body>`, {
    url: 'https://app.example/index.html',
    runScripts: 'outside-only',
    virtualConsole: new VirtualConsole(),
  });
  const { window } = dom;
  const posted = [];
  window.webkit = {
    messageHandlers: {
      kestavo: {
        postMessage(message) {
          posted.push(JSON.parse(JSON.stringify(message)));  // out of the page's realm
          return Promise.resolve(null);
        },
      },
    },
  };
  window.eval(bridgeScript);
  window.eval(interceptorScript);
  return { window, document: window.document, posted };
}

function click(target, init = {}) {
  const window = target.ownerDocument.defaultView;
  const event = new window.MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...init });
  target.dispatchEvent(event);
  return event;
}

const tests = [];
const test = (name, fn) => tests.push([name, fn]);

test('the bridge entry posts key, command and arguments', async () => {
  const { window, posted } = page();
  assert.equal(Object.keys(window).includes('__KESTAVO_IPC__'), false, 'not enumerable');
  assert.equal(window.__KESTAVO_IPC__.os, 'linux');
  await window.__KESTAVO_IPC__.invoke('plugin:opener|open_url', { url: 'https://a.pl/' });
  assert.deepEqual(posted, [{ key: KEY, cmd: 'plugin:opener|open_url', args: { url: 'https://a.pl/' } }]);
  assert.throws(() => { 'use strict'; window.__KESTAVO_IPC__ = null; });
});

test('external links with target _blank are handed over', () => {
  const { document, posted } = page('<a id="l" target="_blank" href="HTTPS://Example.com/x?y=1"><span id="s">go</span></a>');
  const event = click(document.getElementById('s'));  // a click inside the anchor
  assert.equal(event.defaultPrevented, true);
  assert.deepEqual(posted.map((m) => m.args), [{ url: 'https://example.com/x?y=1' }]);
  assert.equal(posted[0].cmd, 'plugin:opener|open_url');
});

test('mailto and tel are handed over; other schemes are not', () => {
  const { document, posted } = page(
    '<a id="m" target="_blank" href="mailto:ktos@example.com">m</a>' +
    '<a id="t" target="_blank" href="tel:+48600100200">t</a>' +
    '<a id="f" target="_blank" href="ftp://example.com/">f</a>' +
    '<a id="j" target="_blank" href="javascript:void(0)">j</a>');
  for (const id of ['m', 't', 'f', 'j']) click(document.getElementById(id));
  assert.deepEqual(posted.map((m) => m.args.url), ['mailto:ktos@example.com', 'tel:+48600100200']);
});

test('without _blank only Ctrl or Shift hands a link over', () => {
  const { document, posted } = page('<a id="l" href="https://example.com/">l</a>');
  const plain = click(document.getElementById('l'));
  assert.equal(plain.defaultPrevented, false);
  click(document.getElementById('l'), { ctrlKey: true });
  click(document.getElementById('l'), { shiftKey: true });
  assert.equal(posted.length, 2);
});

test('ignored: other buttons, Meta, Alt, cancelled clicks, own origin, no href', () => {
  const { window, document, posted } = page(
    '<a id="l" target="_blank" href="https://example.com/">l</a>' +
    '<a id="own" target="_blank" href="/index.html">own</a>' +
    '<a id="nohref" target="_blank">none</a>' +
    '<div id="c"><a id="cancelled" target="_blank" href="https://example.com/">c</a></div>');
  const link = document.getElementById('l');
  click(link, { button: 1 });
  click(link, { metaKey: true });
  click(link, { altKey: true });
  click(document.getElementById('own'));
  click(document.getElementById('nohref'));
  document.getElementById('c').addEventListener('click', (e) => e.preventDefault());
  click(document.getElementById('cancelled'));
  assert.equal(posted.length, 0);
  assert.ok(window);
});

test('an anchor clicked while attached is handed over; a detached one is not', () => {
  const { document, posted } = page();
  const detached = document.createElement('a');
  detached.href = 'https://example.com/detached';
  detached.target = '_blank';
  detached.click();
  const attached = document.createElement('a');
  attached.href = 'https://example.com/update';
  attached.target = '_blank';
  document.body.appendChild(attached);
  attached.click();
  attached.remove();
  assert.deepEqual(posted.map((m) => m.args.url), ['https://example.com/update']);
});

test('a refused hand-over reaches the page as an error event carrying only its text', async () => {
  const { window, document } = page('<a id="l" target="_blank" href="https://example.com/">l</a>');
  window.webkit.messageHandlers.kestavo.postMessage = () =>
    Promise.reject(new Error('Operation not supported'));
  const seen = [];
  window.addEventListener('error', (e) => seen.push({ message: e.message, error: e.error ?? null }));
  click(document.getElementById('l'));
  await new Promise((r) => setTimeout(r, 0));
  // No object of the bridge's world goes with it.
  assert.deepEqual(seen, [{ message: 'Operation not supported', error: null }]);
});

let failed = 0;
for (const [name, fn] of tests) {
  try {
    await fn();
    console.log(`ok - ${name}`);
  } catch (error) {
    failed++;
    console.log(`not ok - ${name}\n${error.stack}`);
  }
}
process.exit(failed ? 1 : 0);
