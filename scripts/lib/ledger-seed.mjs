// The ledger the benchmarks time the app on: `count` entries over four years back from this
// month (tags, every tenth entry with a related entry, every twentieth a taxed income), deleting
// without the question. Runs in the page: stores `count` entries (and the tax entries of the
// taxed ones) and returns how many it stored.
export function seedLedger(prefix, count) {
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
  // Deleting asks nothing, so the click itself is what is timed.
  localStorage.setItem('kstv.confirmDelete', 'false');
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries));
  localStorage.setItem(`${prefix}${account}:kstv.tax.txs`, JSON.stringify(taxEntries));
  return entries.length;
}
