#!/usr/bin/env node
// Times the backups in the real app and prints the figures (not a test: nothing passes or fails).
//
//   node scripts/bench-backup.mjs [BUILD_DIR [PART...]]   (default: $KESTAVO_BUILD_DIR, else build/)
//   PART: point, refused, fitting, startup-fit, page, export, room (all by default)
//   KESTAVO_BENCH_AGAINST=OTHER_BUILD_DIR: startup-fit and room also measure that build, probe by probe
//
// - making a restore point (1,000 and 100 entries): the longest stretch the page's thread is
//   busy while an on-change point of the stored lists is made, measured by a heartbeat of
//   message-channel pings (the same heartbeat with no point made is printed as the floor);
// - a refused restore point with 10,000 entries, thinning included, and whether a second
//   request within the on-change period tries again;
// - the number of entries at which a restore point stops fitting beside the data;
// - the largest ledger of typical entries (about 130 characters, Polish text) at which the
//   start-up restore point is still made beside the data;
// - opening the backup page with storage full of restore points;
// - exporting budgets holding 10,000 entries in all, and importing that file (dialogs excluded);
// - room: the most typical entries (Polish descriptions, the seed below) one budget holds such
//   that an entry added through the form is kept, alone and beside one manual restore point,
//   in the run that was seeded and after a restart.
import fs from 'node:fs';
import path from 'node:path';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { START_PAGE, ensureDisplay, killAll, launchApp, makeProfile } = await import('../tests/e2e/lib/harness.mjs');
const { median } = await import('./bench-seeded.mjs');

const RUNS = 7;
const PREFIX = '__kestavo_account__:';

// In the page: `count` entries split over `budgets` budgets, Polish descriptions (2 bytes a
// character in storage), restore points switched to the kinds asked for.
function seed(prefix, count, budgets, prefs, startupDue = false) {
  localStorage.clear();
  const accounts = Array.from({ length: budgets }, (_, b) => ({
    id: b === 0 ? 'default' : `budzet-${b}`,
    name: b === 0 ? 'Moje konto' : `Budżet ${b}`,
    createdAt: '2025-01-01T00:00:00.000Z',
  }));
  localStorage.setItem('kstv.accounts', JSON.stringify(accounts));
  localStorage.setItem('kstv.activeAccount', 'default');
  localStorage.setItem('kstv.backup.prefs', JSON.stringify(prefs));
  if (!startupDue) localStorage.setItem('kstv.backup.lastStamp', String(Date.now()));
  const words = ['Zakupy spożywcze', 'Paliwo', 'Obiad w barze', 'Czynsz', 'Bilety', 'Prąd', 'Kino', 'Apteka'];
  const per = Math.ceil(count / budgets);
  let id = 1_600_000_000_000;
  for (const account of accounts) {
    const entries = [];
    for (let i = 0; i < per; i++) {
      const d = new Date(2022, i % 48, 1 + (i % 28));
      const date = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      entries.push({ id: id++, amount: 5 + (i % 300) + 0.25, desc: `${words[i % words.length]} ${i}`, date, addedDate: date, type: 'expense', tags: ['Jedzenie'] });
    }
    localStorage.setItem(`${prefix}${account.id}:kstv.txs`, JSON.stringify(entries));
    localStorage.setItem(`${prefix}${account.id}:kstv.goals`, JSON.stringify([{ id: 1, name: 'Wakacje', targetAmount: 1000, currentAmount: 0, deadline: '2030-01-01', createdAt: '2025-01-01', color: '#22c55e' }]));
  }
  return localStorage.length;
}

const appReady = () => document.getElementById('preloader') === null && !!document.querySelector('.history-card');

async function startOn(seedArgs, binary = undefined) {
  const profile = makeProfile();
  const app = await launchApp({ profile, ...(binary ? { binary } : {}) });
  await app.waitForAppReady();
  // The first page writes its empty lists once drawn; the seed comes after that.
  await app.waitForPage(appReady, { timeoutMs: 30000 });
  await new Promise((r) => setTimeout(r, 1000));
  await app.execute(seed, PREFIX, ...seedArgs);
  await app.navigate(START_PAGE);
  await app.waitForAppReady();
  await app.waitForPage(appReady, { timeoutMs: 30000 });
  const stored = await app.execute((prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`) || '[]').length, PREFIX);
  if (stored !== Math.ceil(seedArgs[0] / seedArgs[1])) throw new Error(`seeded ${seedArgs[0]} entries, found ${stored}`);
  return { app, profile };
}

// In the page: sends goals_sync (the goals list replaced elsewhere), which asks for an on-change
// point of the stored lists once drawn; resolves with the longest busy stretch of the thread
// within `windowMs`, and whether a new point was stored.
function busiestStretch(windowMs) {
  const before = new Set(Object.keys(localStorage).filter((k) => k.startsWith('kstv.backup.store.')));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    let last = performance.now();
    let longest = 0;
    const end = last + windowMs;
    channel.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (now < end) channel.port2.postMessage(0);
      else {
        const added = Object.keys(localStorage).filter((k) => k.startsWith('kstv.backup.store.') && !before.has(k));
        resolve({ longest, added: added.length });
      }
    };
    channel.port2.postMessage(0);
    window.dispatchEvent(new CustomEvent('goals_sync'));
  });
}

function quietStretch(windowMs) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    let last = performance.now();
    let longest = 0;
    const end = last + windowMs;
    channel.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (now < end) channel.port2.postMessage(0);
      else resolve(longest);
    };
    channel.port2.postMessage(0);
  });
}

async function pointCost(entries) {
  const { app, profile } = await startOn([entries, 1, { startup: false, onchange: true }]);
  try {
    const busy = [];
    const floor = [];
    let stored = 0;
    for (let run = 0; run < RUNS; run++) {
      await app.evaluate(() => new Promise((r) => setTimeout(r, 1100))); // a new second, a new key
      const r = await app.evaluate(busiestStretch, 1500);
      busy.push(r.longest);
      stored += r.added;
      floor.push(await app.evaluate(quietStretch, 500));
    }
    return { entries, busy: median(busy), floor: median(floor), stored };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

async function refusedCost() {
  const { app, profile } = await startOn([10_000, 1, { startup: false, onchange: true }]);
  try {
    // Automatic points filling what the data leaves free: the refused point thins them first.
    // Writes make room from automatic points, so the filling stops once one of them gave way.
    const fillers = await app.execute(() => {
      const filler = 'ż'.repeat(100_000);
      let n = 0;
      for (let i = 0; i < 100; i++) {
        const before = localStorage.length;
        try {
          localStorage.setItem(`kstv.backup.store.2020010100${String(i).padStart(4, '0')}.onchange.account-default`, filler);
        } catch {
          break;
        }
        if (localStorage.length <= before) break;
        n++;
      }
      return n;
    });
    const first = await app.evaluate(busiestStretch, 3000);
    const second = await app.evaluate(busiestStretch, 1500);
    const floor = await app.evaluate(quietStretch, 1000);
    return { first, second, floor, fillers };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

// Entries of one budget at which an on-change point no longer fits beside the data.
async function stopsFitting() {
  let low = 500;
  let high = 10_000;
  const fits = async (n) => {
    const { app, profile } = await startOn([n, 1, { startup: false, onchange: true }]);
    try {
      const r = await app.evaluate(busiestStretch, 2500);
      return r.added > 0;
    } finally {
      await app.kill();
      await profile.cleanup();
    }
  };
  if (!(await fits(low))) return `< ${low}`;
  if (await fits(high)) return `> ${high}`;
  while (high - low > 250) {
    const mid = Math.round((low + high) / 2 / 50) * 50;
    if (await fits(mid)) low = mid;
    else high = mid;
  }
  return `${low}–${high}`;
}

// The largest ledger (one budget, 250-entry steps) at which the start-up point is still made,
// for each build; the builds take turns at every probe.
async function startupPointFits(binaries) {
  const fits = async (n, binary) => {
    const { app, profile } = await startOn([n, 1, { startup: true, onchange: false }, true], binary);
    try {
      for (let i = 0; i < 40; i++) {
        const made = await app.execute(() => Object.keys(localStorage).some((k) => /^kstv\.backup\.store\.\d{14}\.startup\./.test(k)));
        if (made) return true;
        await new Promise((r) => setTimeout(r, 250));
      }
      return false;
    } finally {
      await app.kill();
      await profile.cleanup();
    }
  };
  const bounds = binaries.map(() => ({ low: 1_000, high: 20_000 }));
  const entryChars = [];
  for (;;) {
    const open = bounds.map((b, i) => [b, i]).filter(([b]) => b.high - b.low > 250);
    if (open.length === 0) break;
    for (const [b, i] of open) {
      const mid = Math.round((b.low + b.high) / 2 / 250) * 250;
      if (await fits(mid, binaries[i])) b.low = mid;
      else b.high = mid;
    }
  }
  const sample = await (async () => {
    const { app, profile } = await startOn([1_000, 1, { startup: false, onchange: false }], binaries[0]);
    try {
      return await app.execute((prefix) => {
        const text = localStorage.getItem(`${prefix}default:kstv.txs`);
        return { chars: text.length, entries: JSON.parse(text).length };
      }, PREFIX);
    } finally {
      await app.kill();
      await profile.cleanup();
    }
  })();
  entryChars.push(sample.chars / sample.entries);
  return { bounds, entryChars: entryChars[0] };
}

function timeOpenBackupPage() {
  const start = performance.now();
  const button = [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === 'Kopie zapasowe');
  return new Promise((resolve) => {
    const check = () => {
      const rows = document.querySelectorAll('.backup-table tbody .backup-name').length;
      if (rows === 0) return false;
      void document.body.offsetHeight;
      resolve({ ms: performance.now() - start, rows });
      return true;
    };
    const observer = new MutationObserver(() => check() && observer.disconnect());
    observer.observe(document.body, { childList: true, subtree: true });
    button.click();
  });
}

async function backupPageCost() {
  const { app, profile } = await startOn([100, 1, { startup: false, onchange: false }]);
  try {
    const count = await app.execute(() => {
      const filler = JSON.stringify({ txs: [], note: 'ż'.repeat(9000) });
      for (let i = 0; i < 252; i++) {
        const kind = ['onchange', 'daily', 'monthly', 'startup', 'manual', 'preclear', 'preimport'][i % 7];
        try {
          localStorage.setItem(`kstv.backup.store.2024${String(100000 + i).padStart(10, '0')}.${kind}.account-default`, filler);
        } catch {
          break;
        }
      }
      return Object.keys(localStorage).filter((k) => k.startsWith('kstv.backup.store.')).length;
    });
    const times = [];
    let rows = 0;
    for (let run = 0; run < RUNS; run++) {
      const r = await app.evaluate(timeOpenBackupPage);
      times.push(r.ms);
      rows = r.rows;
      await app.execute(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === 'Pulpit').click());
      await app.waitForPage(() => !!document.querySelector('.history-card'));
    }
    return { points: count, rows, ms: median(times) };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

// In the page: clicks a button and resolves with the milliseconds until the app's dialog shows.
function untilDialog(kind, arg) {
  const start = performance.now();
  return new Promise((resolve) => {
    const check = () => {
      const text = document.querySelector('.app-dialog #app-dialog-text')?.textContent;
      if (!text) return false;
      resolve({ ms: performance.now() - start, text });
      return true;
    };
    const observer = new MutationObserver(() => check() && observer.disconnect());
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    if (kind === 'click') {
      const scope = document.querySelector(arg.scope);
      [...scope.querySelectorAll('button')].find((b) => b.textContent.trim() === arg.label).click();
    } else {
      const input = document.querySelector('#settings-data input[type="file"]');
      const transfer = new DataTransfer();
      transfer.items.add(new File([arg.text], 'kopia.json', { type: 'application/json' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    }
  });
}

async function exportImportCost() {
  const { app, profile } = await startOn([10_000, 2, { startup: false, onchange: false, preimport: false }]);
  try {
    await app.execute(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === 'Ustawienia').click());
    await app.waitForPage(() => !!document.querySelector('#settings-data'));
    const exp = await app.evaluate(untilDialog, 'click', { scope: '#settings-data', label: 'Eksportuj do JSON' });
    await app.execute(() => [...document.querySelectorAll('.app-dialog button')].find((b) => b.textContent.trim() === 'OK').click());
    const utc = new Date().toISOString().slice(0, 10).replace(/-/g, '');
    const file = path.join(profile.downloads, `kestavo-backup-${utc}.json`);
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
    const text = fs.readFileSync(file, 'utf8');
    await app.waitForPage(() => !document.querySelector('.app-dialog'));
    const read = await app.evaluate(untilDialog, 'file', { text });
    const write = await app.evaluate(untilDialog, 'click', { scope: '.app-dialog', label: 'OK' });
    const entries = JSON.parse(text).accountBundle.accounts.reduce((n, a) => n + JSON.parse(a.data['kstv.txs']).length, 0);
    return { entries, bytes: text.length, exportMs: exp.ms, importMs: read.ms + write.ms, imported: write.text };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

// In the page: `count` typical entries of one budget (the words of `seed` above: Polish letters
// in most descriptions), stored compactly (Polish letters as \u escapes, held in Latin-1), so the
// seed fits whatever the build under test would write; no automatic restore points. False when
// even that does not fit.
function seedCompact(prefix, count) {
  const words = ['Zakupy spożywcze', 'Paliwo', 'Obiad w barze', 'Czynsz', 'Bilety', 'Prąd', 'Kino', 'Apteka'];
  const compact = (json) => {
    let out = '';
    for (const ch of json) {
      const code = ch.charCodeAt(0);
      out += code > 0x7e ? ch.split('').map((c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`).join('') : ch;
    }
    return new TextDecoder('latin1').decode(Uint8Array.from(out, (c) => c.charCodeAt(0)));
  };
  const entries = [];
  let id = 1_600_000_000_000;
  for (let i = 0; i < count; i++) {
    const d = new Date(2022, i % 48, 1 + (i % 28));
    const date = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    entries.push({ id: id++, amount: 5 + (i % 300) + 0.25, desc: `${words[i % words.length]} ${i}`, date, addedDate: date, type: 'expense', tags: ['Jedzenie'] });
  }
  const prefs = { startup: false, onchange: false, preclear: false, preimport: false, daily: false, monthly: false, enabled: true };
  try {
    localStorage.setItem('kstv.backup.prefs', JSON.stringify(prefs));
    localStorage.setItem('kstv.backup.lastStamp', String(Date.now()));
    localStorage.setItem(`${prefix}default:kstv.txs`, compact(JSON.stringify(entries)));
    return true;
  } catch {
    return false;
  }
}

// Whether `count` seeded entries (and one manual restore point, when asked) leave room for one
// more entry added through the form, in the seeded run or after a restart.
async function roomProbe(binary, count, { point, restart }) {
  const { openApp, typeInto, clickButton } = await import('../tests/e2e/lib/app.mjs');
  const profile = makeProfile();
  const until = '.entry-form-card';
  let app = await openApp({ profile, binary, until });
  try {
    if (!(await app.execute(seedCompact, PREFIX, count))) return false;
    if (restart) {
      // closed as a person closes it, so the engine writes the seed to disk first
      await app.quit();
      app = await openApp({ profile, binary, until, timeoutMs: 60000 });
    } else {
      await app.navigate(START_PAGE);
      await app.waitForAppReady({ timeoutMs: 60000 });
      await app.waitForPage((css) => document.getElementById('preloader') === null && !!document.querySelector(css), { args: [until], timeoutMs: 60000 });
    }
    if (point) {
      await clickButton(app, 'Kopie zapasowe', '.sidebar-nav');
      await app.waitForPage(() => !!document.querySelector('.backup-page'), { timeoutMs: 20000 });
      await clickButton(app, 'Utwórz kopię teraz', '.backup-page');
      const notice = await app.waitFor(() => app.execute(() => document.querySelector('[role="status"]')?.textContent ?? null), { timeoutMs: 30000, message: 'the notice' });
      if (!notice.includes('Utworzono kopię.')) return false;
      await clickButton(app, 'Pulpit', '.sidebar-nav');
      await app.waitForPage((css) => !!document.querySelector(css), { args: [until], timeoutMs: 20000 });
    }
    await typeInto(app, 'input[aria-label="Kwota transakcji"]', '12,5');
    await typeInto(app, '.entry-form-card .edit-description-picker input', 'Zakupy spożywcze dodane');
    await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
    await new Promise((r) => setTimeout(r, 1500));
    const state = await app.execute((prefix) => {
      const text = localStorage.getItem(`${prefix}default:kstv.txs`) || '[]';
      return { stored: JSON.parse(text).length, refused: !!document.querySelector('.app-dialog') };
    }, PREFIX);
    return !state.refused && state.stored === count + 1;
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

// The largest count (500-entry steps) at which the probe holds, for each build, the builds taking
// turns at every probe.
async function roomFits(binaries, options) {
  const bounds = binaries.map(() => ({ low: 0, high: 64_000 }));
  for (;;) {
    const open = bounds.map((b, i) => [b, i]).filter(([b]) => b.high - b.low > 500);
    if (open.length === 0) break;
    for (const [b, i] of open) {
      const mid = Math.round((b.low + b.high) / 2 / 500) * 500;
      if (await roomProbe(binaries[i], mid, options)) b.low = mid;
      else b.high = mid;
    }
  }
  return bounds;
}

async function reportRoom(binaries) {
  const rows = [];
  for (const point of [false, true]) {
    for (const restart of [false, true]) {
      const bounds = await roomFits(binaries, { point, restart });
      rows.push({ point, restart, bounds });
      const where = `${point ? 'beside one manual restore point' : 'alone'}, ${restart ? 'after a restart' : 'in the seeded run'}`;
      const figures = bounds.map((b, i) => `${b.low}–${b.high} (${binaries[i]})`).join('; ');
      const ratio = bounds.length > 1 && bounds[1].low > 0 ? `; ratio ${(bounds[0].low / bounds[1].low).toFixed(2)}` : '';
      console.log(`entries that fit ${where}: ${figures}${ratio}`);
    }
  }
  return rows;
}

const parts = new Set(process.argv.slice(3));
const run = (part) => parts.size === 0 || parts.has(part);

await ensureDisplay();
try {
  if (run('point')) await reportPointCost();
  if (run('refused')) await reportRefusedCost();
  if (run('fitting')) console.log(`a restore point stops fitting at ${await stopsFitting()} entries in one budget`);
  if (run('startup-fit')) {
    const { appBinary } = await import('../tests/e2e/lib/harness.mjs');
    const builds = [appBinary('automation')];
    const against = process.env.KESTAVO_BENCH_AGAINST;
    if (against) builds.push(path.join(path.resolve(against), 'src', 'main', 'kestavo-automation'));
    const r = await startupPointFits(builds);
    builds.forEach((b, i) =>
      console.log(`start-up restore point made beside ${r.bounds[i].low} entries, not beside ${r.bounds[i].high} (${b}); goal: at least 5,500`),
    );
    console.log(`typical entry: ${r.entryChars.toFixed(0)} characters of stored JSON, Polish text (2 bytes a character in storage)`);
  }
  if (run('room')) {
    const { appBinary } = await import('../tests/e2e/lib/harness.mjs');
    const builds = [appBinary('automation')];
    const against = process.env.KESTAVO_BENCH_AGAINST;
    if (against) builds.push(path.join(path.resolve(against), 'src', 'main', 'kestavo-automation'));
    await reportRoom(builds);
    console.log('targets: alone at least 1.8 times the other build; beside one point not fewer');
  }
  if (run('page')) {
    const page = await backupPageCost();
    console.log(`opening the backup page with ${page.points} restore points (${page.rows} rows): ${page.ms.toFixed(1)} ms (median of ${RUNS}); target: under 200 ms`);
  }
  if (run('export')) {
    const ex = await exportImportCost();
    console.log(
      `export of ${ex.entries} entries in 2 budgets (${(ex.bytes / 1e6).toFixed(2)} M characters): ${ex.exportMs.toFixed(0)} ms; ` +
        `import of that file: ${ex.importMs.toFixed(0)} ms ("${ex.imported}"); target: each under 1 s`,
    );
  }
} finally {
  await killAll();
}

async function reportPointCost() {
  const small = await pointCost(100);
  const thousand = await pointCost(1_000);
  for (const r of [small, thousand]) {
    console.log(
      `restore point with ${r.entries} entries: page thread busy ${r.busy.toFixed(1)} ms at most (median of ${RUNS}; ` +
        `floor without a point ${r.floor.toFixed(1)} ms; ${r.stored} points stored)`,
    );
  }
  console.log(`ratio 1,000 / 100: ${(thousand.busy / small.busy).toFixed(2)}; target: under 50 ms at 1,000 entries`);
}

async function reportRefusedCost() {
  const refused = await refusedCost();
  console.log(
    `refused restore point with 10,000 entries, thinning included: ${refused.first.longest.toFixed(1)} ms ` +
      `(stored: ${refused.first.added}; ${refused.fillers} automatic points of 200 kB to thin first); ` +
      `a second request within 60 s: ${refused.second.longest.toFixed(1)} ms ` +
      `(floor ${refused.floor.toFixed(1)} ms); target: under 300 ms, no retry within the period`,
  );
}
