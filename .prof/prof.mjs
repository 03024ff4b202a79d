import path from 'node:path';
process.env.KESTAVO_BUILD_DIR = path.resolve('build/test');
const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { markButton } = await import('../tests/e2e/lib/app.mjs');
const { withSeededApp } = await import('../scripts/bench-seeded.mjs');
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


function profileAction(kind, label) {
  const setValue = (el, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  };
  let stringify = 0, setItem = 0;
  const oS = JSON.stringify, oI = Storage.prototype.setItem;
  JSON.stringify = function (...a) { const t = performance.now(); try { return oS.apply(this, a); } finally { stringify += performance.now() - t; } };
  Storage.prototype.setItem = function (...a) { const t = performance.now(); try { return oI.apply(this, a); } finally { setItem += performance.now() - t; } };
  if (kind === 'add') {
    setValue(document.querySelector('input[aria-label="Kwota transakcji"]'), '12,50');
    setValue(document.querySelector('.entry-form-card .edit-description-picker input'), label);
  }
  const button = document.querySelector('[data-e2e-target="1"]');
  return new Promise((resolve) => {
    const t0 = performance.now();
    button.click();
    const t1 = performance.now();
    void document.body.offsetHeight;
    const t2 = performance.now();
    requestAnimationFrame(() => {
      const t3 = performance.now();
      setTimeout(() => {
        JSON.stringify = oS; Storage.prototype.setItem = oI;
        resolve({ sync: t1 - t0, layout: t2 - t1, raf: t3 - t0, after: performance.now() - t0, stringify, setItem });
      }, 0);
    });
  });
}
await ensureDisplay();
try {
  for (const size of [100, 10000]) {
    await withSeededApp({ seed, size, until: '.history-card', readyTimeoutMs: 30000 }, async (app) => {
      for (let i = 0; i < 4; i++) {
        await markButton(app, 'Dodaj wydatek', '.entry-form-card');
        console.log(size, 'add', JSON.stringify(await app.evaluate(profileAction, 'add', 'P' + i)));
        await markButton(app, 'Poprzedni miesiąc', '.month-navigation');
        console.log(size, 'month', JSON.stringify(await app.evaluate(profileAction, 'month', '')));
      }
    });
  }
} finally { await killAll(); }
