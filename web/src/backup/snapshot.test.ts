import { describe, expect, it } from 'vitest';
import { DEFAULT_TAG_NAMES } from '../tags/tagModel';
import { buildBackupSnapshot, buildExportFile, exportFileName, restorePointText, type StoredSections } from './snapshot';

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

describe('restore point text', () => {
  const snapshotOf = (txs: unknown[]) =>
    buildBackupSnapshot({
      accountId: 'default',
      accountName: 'Budżet domowy',
      bundle: {
        accounts: [{ account: { id: 'default', name: 'Budżet domowy', createdAt: 'c' }, data: { 'kstv.txs': JSON.stringify(txs) } }],
        activeAccountId: 'default',
      },
      sections,
      version: '1.6.7',
      txs,
      taxTxs: [],
      now,
    });

  it.each([
    ['Polish letters', 'Zakupy spożywcze, żółć, ĄĘŁŃŚŹŻ'],
    ['Latin-1 letters stay as they are', 'kółko é ü ß'],
    ['a pair of surrogates', 'Prezent 🎁 dla Łucji'],
    ['a lone surrogate', 'urwane \ud83c'],
    ['C1 controls, which a Latin-1 decoder reads otherwise', 'a\u0080b\u0085c\u009f ą'],
    ['quotes, backslashes and control characters', 'a "b" \\ c\n\t\u0001 ą'],
    ['the escape text itself', 'literally \\u0105 and ą'],
  ])('%s: the text holds nothing beyond Latin-1 and reads back as the indented text did', (_name, desc) => {
    const snap = snapshotOf([{ id: 1, desc, tags: ['Łódź'] }]);
    const text = restorePointText(snap);
    // C1 controls too are escaped: the engine's Latin-1 decoder reads those bytes as other characters
    const codes = [...text].map((c) => c.charCodeAt(0));
    expect(codes.filter((c) => c > 0xff || (c >= 0x80 && c <= 0x9f))).toEqual([]);
    expect(text).not.toContain('\n');
    expect(JSON.parse(text)).toEqual(JSON.parse(JSON.stringify(snap, null, 2)));
    expect(JSON.parse(JSON.parse(text).accountBundle.accounts[0].data['kstv.txs'])[0].desc).toBe(desc);
  });

  it('a typical Polish ledger costs under half the bytes of the indented text', () => {
    const words = ['Zakupy spożywcze', 'Paliwo', 'Obiad w barze', 'Czynsz', 'Prąd'];
    const txs = Array.from({ length: 200 }, (_, i) => ({
      id: 1_600_000_000_000 + i,
      amount: 5.25 + i,
      desc: `${words[i % words.length]} ${i}`,
      date: '2026-01-02',
      addedDate: '2026-01-02',
      type: 'expense',
      tags: ['Jedzenie'],
    }));
    const snap = snapshotOf(txs);
    const bytes = (text: string) => ([...text].some((c) => c.charCodeAt(0) > 0xff) ? 2 : 1) * text.length;
    expect(bytes(restorePointText(snap))).toBeLessThan(bytes(JSON.stringify(snap, null, 2)) / 2);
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
