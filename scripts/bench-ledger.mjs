#!/usr/bin/env node
// Times the ledger's everyday actions in the real app and prints the figures (not a test:
// nothing passes or fails here).
//
//   node scripts/bench-ledger.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// For 100, 1,000 and 10,000 entries (four years of dates, tags, every tenth entry with a related
// entry, every twentieth a taxed income) it seeds the active budget's storage, starts the page
// again and measures in the page, from the user's action to the committed and laid-out history:
//   - adding an expense (dated on the month's last day) through the entry form until its row
//     shows in the history,
//   - stepping to the previous month (and back),
//   - typing a search text into the history's filter.
// Each figure is the median of several runs. It prints every size, the ratio 10,000 / 100 and
// the target (ratio ≤ 3 and every action ≤ 50 ms at 10,000 entries).
import path from 'node:path';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { ACCOUNT_PREFIX, markButton } = await import('../tests/e2e/lib/app.mjs');
const { median, withSeededApp } = await import('./bench-seeded.mjs');

const RUNS = 9;
const SIZES = [100, 1_000, 10_000];

// Runs in the page: stores `count` entries (and the tax entries of the taxed ones).
function seed(prefix, count) {
  const tags = ['Jedzenie', 'Dom', 'Transport', 'Praca', 'Rozrywka', 'Kawa'];
  const words = ['Zakupy', 'Paliwo', 'Obiad', 'Czynsz', 'Bilety', 'Prąd', 'Kino', 'Apteka'];
  const now = new Date();
  const entries = [];
  const taxEntries = [];
  let id = 1_600_000_000_000;
  for (let i = 0; entries.length < count; i++) {
    // Spread over 48 months back from this one.
    const d = new Date(now.getFullYear(), now.getMonth() - (i % 48), 1 + (i % 28));
    const date = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    const desc = i === 0 ? 'Znacznik' : `${words[i % words.length]} ${i}`;
    const entry = { id: id++, amount: 5 + (i % 300) + 0.25, desc, date, addedDate: date, type: i % 7 === 0 ? 'income' : 'expense' };
    if (i % 3 !== 0) entry.tags = [tags[i % tags.length]];
    if (i % 20 === 5) {
      const taxId = id++;
      entry.type = 'income';
      entry.linkedTaxId = taxId;
      entry.netAmount = entry.amount * 0.77;
      taxEntries.push({ id: taxId, gross: entry.amount, rate: 23, desc, date, addedDate: date, linkedTxId: entry.id });
    }
    entries.push(entry);
    if (i % 10 === 1 && entries.length < count) {
      entries.push({ id: id++, parentTxId: entry.id, amount: 2, desc: `Zwrot: ${desc}`, date, addedDate: date, type: 'income' });
    }
  }
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries));
  localStorage.setItem(`${prefix}${account}:kstv.tax.txs`, JSON.stringify(taxEntries));
  return entries.length;
}

// Runs in the page: does `action` and resolves with the milliseconds until `ready()` holds,
// the layout included.
function timeAction(kind, arg) {
  const setValue = (el, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const rowsText = () => document.querySelector('.history-card .history-list')?.textContent ?? '';
  let action;
  let ready;
  if (kind === 'add') {
    setValue(document.querySelector('input[aria-label="Kwota transakcji"]'), '12,50+7');
    setValue(document.querySelector('.entry-form-card .edit-description-picker input'), arg);
    // Dated on the month's last day, so the new row heads the month sorted by date.
    const now = new Date();
    const last = new Date(now.getFullYear(), now.getMonth() + 1, 0);
    const iso = `${last.getFullYear()}-${String(last.getMonth() + 1).padStart(2, '0')}-${String(last.getDate()).padStart(2, '0')}`;
    setValue(document.querySelector('.entry-form-card input[type="date"]'), iso);
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => rowsText().includes(arg);
  } else if (kind === 'month') {
    const button = document.querySelector('[data-e2e-target="1"]');
    action = () => button.click();
    ready = () => document.querySelector('.month-navigation-value').textContent === arg.label;
  } else {
    const search = document.querySelector('.history-card input[type="search"]');
    action = () => setValue(search, arg.query);
    // A null count: any count but the filtered one (the filter is being taken off).
    const count = () => document.querySelector('.history-result-count').textContent;
    ready = arg.count === null ? () => count() !== 'Wyniki: 1' : () => count() === `Wyniki: ${arg.count}`;
  }
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      if (!ready()) return false;
      void document.body.offsetHeight;
      resolve(performance.now() - start);
      return true;
    };
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    action();
    if (check()) observer.disconnect();
    setTimeout(() => {
      observer.disconnect();
      reject(new Error(`timed out: ${kind} ${JSON.stringify(arg)}`));
    }, 10000);
  });
}

async function measure(size) {
  return withSeededApp({ seed, size, until: '.history-card', readyTimeoutMs: 20000 }, async (app, seeded) => {
    const labels = await app.execute(() => {
      const names = ['styczeń', 'luty', 'marzec', 'kwiecień', 'maj', 'czerwiec', 'lipiec', 'sierpień', 'wrzesień', 'październik', 'listopad', 'grudzień'];
      const d = new Date();
      const prev = new Date(d.getFullYear(), d.getMonth() - 1, 1);
      return { current: `${names[d.getMonth()]} ${d.getFullYear()}`, previous: `${names[prev.getMonth()]} ${prev.getFullYear()}` };
    });

    const add = [];
    const month = [];
    const filter = [];
    for (let run = 0; run < RUNS; run++) {
      await markButton(app, 'Dodaj wydatek', '.entry-form-card');
      add.push(await app.evaluate(timeAction, 'add', `Pomiar ${size} ${run}`));
      await markButton(app, 'Poprzedni miesiąc', '.month-navigation');
      month.push(await app.evaluate(timeAction, 'month', { label: labels.previous }));
      await markButton(app, 'Następny miesiąc', '.month-navigation');
      month.push(await app.evaluate(timeAction, 'month', { label: labels.current }));
      filter.push(await app.evaluate(timeAction, 'filter', { query: 'znacznik', count: 1 }));
      await app.evaluate(timeAction, 'filter', { query: '', count: null });
    }
    const stored = await app.execute(
      (prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`) || '[]').length,
      ACCOUNT_PREFIX,
    );
    return { size, seeded, stored, add: median(add), month: median(month), filter: median(filter) };
  });
}

await ensureDisplay();
try {
  const results = [];
  for (const size of SIZES) results.push(await measure(size));
  for (const r of results) {
    console.log(
      `${String(r.size).padStart(6)} entries (stored afterwards: ${r.stored}): ` +
        `add ${r.add.toFixed(1)} ms, switch month ${r.month.toFixed(1)} ms, text filter ${r.filter.toFixed(1)} ms ` +
        `(median of ${RUNS})`,
    );
  }
  const small = results[0];
  const large = results[results.length - 1];
  console.log(
    `ratio 10,000 / 100: add ${(large.add / small.add).toFixed(2)}, switch month ${(large.month / small.month).toFixed(2)}, ` +
      `text filter ${(large.filter / small.filter).toFixed(2)}`,
  );
  console.log('target: ratio ≤ 3 and every action ≤ 50 ms at 10,000 entries');
} finally {
  await killAll();
}
