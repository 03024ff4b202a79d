import { describe, expect, it } from 'vitest';
import { DEFAULT_TAG_NAMES } from '../tags/tagModel';
import { buildBackupSnapshot, buildExportFile, exportFileName, type StoredSections } from './snapshot';

const bundle = { accounts: [], activeAccountId: 'default' };
const now = new Date('2026-12-14T19:48:10.123Z');

const sections: StoredSections = {
  descCustomPresets: JSON.stringify(['Paliwo', { desc: 'Czynsz', lastAmount: '12', lastType: 'income' }, { desc: '' }, 7]),
  goalCustomColors: 'not json',
  tagCustomColors: '',
  goals: '[{"id":1}]',
  categories: null,
  recurringExpenses: '{"odd":true}',
  tags: '[{"name":"Własny","color":"#ABCDEF"}]',
};

describe('restore point document', () => {
  it('has its fields in order, presets normalised, sections parsed or [] and the entry tags in the tag list', () => {
    const txs = [{ id: 1, tags: ['Nowy', 'własny'] }, { id: 2, tag: 'Stary' }];
    const snap = buildBackupSnapshot({
      accountId: 'b2',
      accountName: '',
      bundle,
      sections,
      version: '1.6.7',
      txs,
      taxTxs: [{ id: 5 }],
      now,
    });
    expect(Object.keys(snap)).toEqual([
      'accountId', 'accountName', 'accountBundle', 'descCustomPresets', 'goalCustomColors', 'tagCustomColors',
      'goals', 'categories', 'recurringExpenses', 'tags', 'exportedAt', 'version', 'txs', 'taxTxs',
    ]);
    expect(snap.accountName).toBe('Konto');
    expect(snap.descCustomPresets).toEqual([{ desc: 'Paliwo' }, { desc: 'Czynsz', lastType: 'income' }]);
    expect([snap.goalCustomColors, snap.tagCustomColors, snap.goals, snap.categories, snap.recurringExpenses]).toEqual([
      [], [], [{ id: 1 }], [], { odd: true },
    ]);
    expect(snap.tags.slice(DEFAULT_TAG_NAMES.length)).toEqual([
      { name: 'Własny', color: '#abcdef' },
      { name: 'Nowy', color: expect.any(String) },
      { name: 'Stary', color: expect.any(String) },
    ]);
    expect(snap.exportedAt).toBe('2026-12-14T19:48:10.123Z');
    expect(snap.txs).toBe(txs);
  });
});

describe('export file', () => {
  it('has its own field order, takes presets unnormalised and the tag list from memory', () => {
    const file = buildExportFile({
      bundle,
      sections,
      tags: [{ name: 'Z pamięci', color: '#000000' }],
      version: '1.6.7',
      txs: [{ id: 1, tags: ['Brak na liście'] }],
      taxTxs: [],
      now,
    });
    expect(Object.keys(file)).toEqual([
      'descCustomPresets', 'categories', 'goals', 'goalCustomColors', 'tagCustomColors', 'recurringExpenses',
      'tags', 'exportedAt', 'version', 'accountBundle', 'txs', 'taxTxs',
    ]);
    expect(file.descCustomPresets).toEqual(JSON.parse(sections.descCustomPresets!));
    expect(file.tags.slice(DEFAULT_TAG_NAMES.length).map((t) => t.name)).toEqual(['Z pamięci', 'Brak na liście']);
  });

  it('names the file by the UTC date: shortly after local midnight it is still the previous day', () => {
    // 00:30 in Warsaw on 15 December is 23:30 UTC on the 14th
    expect(exportFileName(new Date(2026, 11, 15, 0, 30))).toBe('kestavo-backup-20261214.json');
  });
});
