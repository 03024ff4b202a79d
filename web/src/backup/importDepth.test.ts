// Whatever an import accepts can be exported, kept as a restore point and imported again: a value
// is accepted only as deep as the documents built from it can carry it.
import { describe, expect, it } from 'vitest';
import { exportJson, importJson, type LedgerHandle } from './dataOperations';
import { ACCOUNT_PREFIX as A, DEFAULT_ACCOUNT as account, dataOperationsSetup as setup } from './testDataDeps';

const TOO_DEEP = 'Import nie powiódł się: plik jest zbyt głęboko zagnieżdżony.';

type Setup = ReturnType<typeof setup>;

/** The lists the application holds once it is mounted again on the stored data. */
function mountedLedger(t: Setup): LedgerHandle {
  const read = (key: string) => JSON.parse(t.store.get(`${A}default:${key}`) ?? '[]');
  return { ...t.ledger, txs: read('kstv.txs'), taxTxs: read('kstv.tax.txs') };
}

/** Exports the stored data; the saved file's text, or null when the export was refused. */
async function exportText(t: Setup): Promise<string | null> {
  let saved: string | null = null;
  await exportJson(t.deps, mountedLedger(t), async (_name, file) => {
    saved = JSON.stringify(file, null, 2);
    return 'Plik JSON zapisano w folderze Pobrane.';
  });
  return saved;
}

const nest = (n: number) => '['.repeat(n) + ']'.repeat(n);
/** A list `levels` deep: the list itself and the values inside it. */
const listNested = (levels: number) => `[{"id":1,"name":"Dom","deadline":"2026-12-01","x":${nest(levels - 2)}}]`;

const bundleFile = (key: string, text: string) =>
  JSON.stringify({ accountBundle: { accounts: [{ account, data: { 'kstv.txs': '[]', [key]: text } }], activeAccountId: 'default' } });

describe('an imported value at the nesting limit', () => {
  it.each([
    ['kstv.goals', 63, true],
    ['kstv.goals', 64, false],
    ['kstv.goals', 65, false],
    ['desc_custom_presets', 63, true],
    ['desc_custom_presets', 64, false],
    ['kstv.recurring_expenses', 64, false],
    ['kstv.txs', 64, false],
    // a text the documents carry only as a text may use the whole depth
    ['kstv.pdfCharts', 64, true],
    ['kstv.pdfCharts', 65, false],
  ])('a budget value %s %i levels deep (accepted: %s): what is accepted is exported, kept and imported again', async (key, levels, accepted) => {
    const t = setup();
    const text = listNested(levels);
    await importJson(t.deps, t.ledger, async () => bundleFile(key, text));
    if (!accepted) {
      expect(t.alerts).toEqual([TOO_DEEP]);
      expect(t.store.get(`${A}default:${key}`)).toBeNull();
      return;
    }
    expect(t.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
    expect(t.store.get(`${A}default:${key}`)).toBe(text);

    const exported = await exportText(t);
    expect(exported, 'export refused').not.toBeNull();
    const lists = mountedLedger(t);
    expect(await t.engine.createBackup('1.6.7', lists.txs, lists.taxTxs, 'manual')).not.toBe('');

    const again = setup();
    await importJson(again.deps, again.ledger, async () => exported!);
    expect(again.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
    expect(again.store.get(`${A}default:${key}`)).toBe(text);
  });

  it.each([
    ['goals', 63, true],
    ['goals', 64, false],
    ['goals', 65, false],
    ['categories', 63, true],
    ['categories', 64, false],
    ['txs', 63, true],
    ['txs', 64, false],
  ])("a one-budget file's list %s %i levels deep (accepted: %s): what is accepted is exported, kept and imported again", async (field, levels, accepted) => {
    const t = setup();
    const doc = `{"txs":[],"taxTxs":[],"${field}":${listNested(levels)}}`.replace('"txs":[],', field === 'txs' ? '' : '"txs":[],');
    await importJson(t.deps, t.ledger, async () => doc);
    if (!accepted) {
      expect(t.alerts).toEqual([TOO_DEEP]);
      return;
    }
    expect(t.alerts).toEqual([expect.stringMatching(/^Dane zaimportowane\./)]);
    const exported = await exportText(t);
    expect(exported, 'export refused').not.toBeNull();
    const lists = mountedLedger(t);
    expect(await t.engine.createBackup('1.6.7', lists.txs, lists.taxTxs, 'manual')).not.toBe('');
    const again = setup();
    await importJson(again.deps, again.ledger, async () => exported!);
    expect(again.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
  });
});
