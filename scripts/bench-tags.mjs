#!/usr/bin/env node
// Times the app with very long tag lists and prints the figures (not a test: nothing passes or
// fails here).
//
//   node scripts/bench-tags.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// For 200, 2,000 and 20,000 stored user tags (beside 300 entries of this month, tagged with the
// first hundred of them and with built-ins) it seeds the active budget's storage and measures in
// the real app:
//   - the start: from the arrival of the page until the budget view's history and balance are
//     drawn and laid out (the pre-loader fades out over them afterwards, a fixed 300 ms),
//   - opening every view of the sidebar, from the click until its title and content are laid out,
//   - opening the entry form's tag picker until its first 80 options are laid out.
// Each figure is the median of several runs. It prints every size, the ratio 20,000 / 2,000
// (ten times the tags: about 10 means linear growth, about 100 quadratic) and the target
// (every view opens in under 1 s with 20,000 tags).
import path from 'node:path';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { START_PAGE, ensureDisplay, killAll, sleep } = await import('../tests/e2e/lib/harness.mjs');
const { loadAverageLine, median, timeInPage, withSeededApp } = await import('./bench-seeded.mjs');

const RUNS = 5;
const SIZES = [200, 2_000, 20_000];

// Sidebar label and the title the view shows.
const VIEWS = [
  ['Raport roczny', 'Raport roczny'],
  ['Budżety', 'Budżety'],
  ['Kategorie', 'Kategorie'],
  ['Transakcje z podatkiem', 'Transakcje z podatkiem'],
  ['Cykliczne', 'Wydatki cykliczne'],
  ['Cele oszczędnościowe', 'Cele oszczędnościowe'],
  ['Kopie zapasowe', 'Kopie zapasowe'],
  ['Ustawienia', 'Ustawienia'],
  ['Dziennik zmian', 'Dziennik zmian'],
  ['Pulpit', 'Przegląd finansów'],
];

// Runs in the page: stores `count` user tags after the built-ins and 300 entries of this month.
function seed(prefix, count) {
  const builtIns = ['Dom', 'Jedzenie', 'Transport', 'Rozrywka', 'Zakupy', 'Zdrowie i uroda', 'Praca', 'Rodzina', 'Podróże', 'Edukacja', 'Zwierzęta', 'Prezenty', 'Subskrypcje', 'Wynagrodzenie', 'Inwestycje', 'Zwroty', 'Inne', 'Rachunki'];
  const tags = builtIns.map((name) => ({ name, color: '#df4949' }));
  for (let i = 0; i < count; i++) {
    const hue = (i * 37) % 360;
    tags.push({ name: `Kategoria ${String(i).padStart(5, '0')}`, color: i % 3 === 0 ? `hsl(${hue}, 60%, 50%)` : `#${(0x100000 + i * 2654435 % 0xefffff).toString(16)}` });
  }
  const now = new Date();
  const entries = [];
  for (let i = 0; i < 300; i++) {
    const date = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`;
    entries.push({
      id: 1_600_000_000_000 + i,
      amount: 5 + (i % 90),
      desc: `Wpis ${i}`,
      date,
      addedDate: date,
      type: i % 5 === 0 ? 'income' : 'expense',
      tags: [`Kategoria ${String(i % Math.min(100, count)).padStart(5, '0')}`, builtIns[i % builtIns.length]],
    });
  }
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.tags`, JSON.stringify(tags));
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries));
  return tags.length;
}

// Runs in the page: clicks and times it until `ready()` holds, the layout included.
function timeAction(timed, kind, arg) {
  let action;
  let ready;
  if (kind === 'view') {
    const button = [...document.querySelectorAll('aside.sidebar button')].find((b) => b.textContent.trim() === arg.label);
    const heading = () => document.querySelector('.workspace-topbar h1')?.textContent;
    action = () => button.click();
    ready = () =>
      heading() === arg.title &&
      (arg.title !== 'Kategorie' || !!document.querySelector('.tag-cards .tag-card')) &&
      (arg.title !== 'Przegląd finansów' || !!document.querySelector('.history-card .history-row'));
  } else {
    const trigger = document.querySelector('.entry-form-card button[aria-label="Wybierz kategorię"]');
    action = () => trigger.click();
    ready = () => (arg.open ? document.querySelectorAll('.entry-form-card [role="option"]').length >= arg.options : !document.querySelector('.entry-form-card [role="listbox"]'));
  }
  return timed(action, ready, { what: `${kind} ${JSON.stringify(arg)}`, timeoutMs: 60000 });
}

async function measure(size) {
  return withSeededApp(
    { seed, size, until: '.history-card .history-row', readyTimeoutMs: 120000 },
    async (app, storedTags) => {
      const start = [];
      for (let run = 0; run < RUNS; run++) {
        await app.navigate(START_PAGE);
        // The page records the moment itself (polling from here would add its own delays);
        // counted from the arrival of the page, since the time to serve it, which now and then
        // stalls for seconds in the web view's own loading, is not the app's.
        await app.execute(() => {
          const arrived = performance.getEntriesByType('navigation')[0].responseEnd;
          // The pre-loader then fades over the drawn view for a fixed 300 ms, left out here.
          const done = () => !!document.querySelector('.history-card .history-row') && !!document.querySelector('.month-balance-value');
          const record = () => {
            void document.body.offsetHeight;
            window.__benchStart = performance.now() - arrived;
          };
          if (done()) return record();
          const observer = new MutationObserver(() => {
            if (!done()) return;
            observer.disconnect();
            record();
          });
          observer.observe(document.body, { childList: true, subtree: true });
        });
        const ms = await app.waitFor(() => app.execute(() => window.__benchStart ?? null), {
          timeoutMs: 120000,
          intervalMs: 50,
          message: 'the budget view after a restart',
        });
        start.push(ms);
      }
      const views = new Map(VIEWS.map(([, title]) => [title, []]));
      const picker = [];
      for (let run = 0; run < RUNS; run++) {
        for (const [label, title] of VIEWS) {
          views.get(title).push(await timeInPage(app, timeAction, 'view', { label, title }));
          await sleep(50);
        }
        picker.push(await timeInPage(app, timeAction, 'picker', { open: true, options: Math.min(storedTags, 80) }));
        await timeInPage(app, timeAction, 'picker', { open: false });
      }
      return {
        size,
        storedTags,
        start: median(start),
        views: new Map([...views].map(([title, list]) => [title, median(list)])),
        picker: median(picker),
      };
    },
  );
}

await ensureDisplay();
try {
  const results = [];
  for (const size of SIZES) results.push(await measure(size));
  const names = ['start', ...VIEWS.map(([, title]) => title), 'tag picker'];
  const figure = (r, name) => (name === 'start' ? r.start : name === 'tag picker' ? r.picker : r.views.get(name));
  console.log(`median of ${RUNS} runs, in ms; the last column is the ratio of the two largest sizes`);
  console.log(['', ...results.map((r) => `${r.size} tags`), 'ratio'].map((s, i) => (i === 0 ? s.padEnd(26) : s.padStart(12))).join(''));
  for (const name of names) {
    const values = results.map((r) => figure(r, name));
    const ratio = values[values.length - 1] / values[values.length - 2];
    console.log([name.padEnd(26), ...values.map((v) => v.toFixed(1).padStart(12)), ratio.toFixed(2).padStart(12)].join(''));
  }
  const largest = results[results.length - 1];
  const slowest = Math.max(...names.map((n) => figure(largest, n)));
  console.log(`slowest at ${largest.size} tags: ${slowest.toFixed(1)} ms`);
  console.log('target: every view opens in under 1000 ms with 20,000 tags; tags ×10 → time ×10 at most (linear)');
  console.log(loadAverageLine());
} finally {
  await killAll();
}
