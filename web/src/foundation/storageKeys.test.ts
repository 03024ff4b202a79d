import { describe, expect, it } from 'vitest';
import { GLOBAL_KEYS, isGlobalKey, STORAGE_KEYS } from './storageKeys';

describe('storage key registry', () => {
  it('names exactly the eleven keys that are never scoped', () => {
    expect([...GLOBAL_KEYS].sort()).toEqual(
      [
        'kstv.accounts',
        'kstv.activeAccount',
        'kstv.theme',
        'kstv.buttonStyle',
        'kstv.confirmDelete',
        'kstv.backup.enabled',
        'kstv.backup.prefs',
        'kstv.backup.lastStamp',
        'kstv.backup.last.daily',
        'kstv.backup.last.monthly',
        'kstv.backup.store.',
      ].sort(),
    );
  });

  it('lists every key once, and its scope agrees with the scoping rule', () => {
    const keys = STORAGE_KEYS.map((r) => r.key);
    expect(new Set(keys).size).toBe(keys.length);
    for (const record of STORAGE_KEYS) {
      if (record.key === '__kestavo_account__:') continue; // the prefix of scoped copies itself
      const sample = record.match === 'prefix' ? `${record.key}20240131120000.manual` : record.key;
      expect([record.key, isGlobalKey(sample)]).toEqual([record.key, record.scope === 'global']);
    }
  });

  it.each([
    ['kstv.backup.store.20240131120000.daily.account-b2', true],
    ['__kestavo_sync_anything', true],
    ['kstv.Theme', false],
    ['kstv.backup.store', false],
    ['kstv.txs', false],
    ['kstv.goals', false],
    ['kstv.pdfCharts', false],
    ['kstv.txs.unreadable', false],
    ['kstv.theme.unreadable', false],
  ])('%s is global: %s', (key, global) => {
    expect(isGlobalKey(key)).toBe(global);
  });
});
