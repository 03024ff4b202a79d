import { describe, expect, it } from 'vitest';
import { DEFAULT_TAG_NAMES } from '../tags/tagModel';
import {
  FigureTally,
  rebuildCategories,
  rebuildEntries,
  rebuildGoalColors,
  rebuildGoals,
  rebuildRecurringItems,
  rebuildTagColors,
  rebuildTagList,
  rebuildTaxEntries,
} from './importRebuild';

const NOW = 1_700_000_000_000;

describe('entries', () => {
  it('rebuilds each record afresh in field order and drops elements that are not records', () => {
    const tally = new FigureTally();
    const [entry, ...rest] = rebuildEntries(
      [
        {
          tag: 'Jedzenie', netAmount: 5, linkedTransferId: 'u-1', linkedRecurringExpenseId: '7', linkedGoalId: 0,
          linkedTaxId: '12', parentTxId: '3', type: 'INCOME', addedDate: 1, date: '2026-01-02', desc: 'Chleb',
          amount: '12.50', id: '42', junk: true,
        },
        null, 5, 'text', [1],
      ],
      'import',
      NOW,
      tally,
    );
    expect(rest).toEqual([]);
    expect(JSON.stringify(entry)).toBe(
      '{"id":42,"amount":12.5,"desc":"Chleb","date":"2026-01-02","type":"expense","linkedTaxId":12,' +
        '"linkedRecurringExpenseId":7,"linkedTransferId":"u-1","netAmount":5,"tags":["Jedzenie"]}',
    );
    expect(tally.unreadable).toBe(0);
  });

  it.each([
    ['restore', { desc: 0, date: null }, { desc: '', date: '' }],
    ['import', { desc: 0, date: null }, { desc: '0', date: '' }],
    ['restore', { desc: false }, { desc: '' }],
    ['import', { desc: false }, { desc: 'false' }],
  ] as const)('%s reads texts %j as %j', (mode, input, expected) => {
    expect(rebuildEntries([{ id: 1, amount: 1, ...input }], mode, NOW, new FigureTally())[0]).toMatchObject(expected);
  });

  it('gives entries without a finite id fresh ids that no entry has, and keeps unreadable figures as stored', () => {
    const tally = new FigureTally();
    const list = rebuildEntries(
      [{ id: NOW, amount: 'abc' }, { id: 'x', amount: 1 }, { amount: null }, { id: NOW + 1, amount: ' 7 ' }, { id: null }],
      'import',
      NOW,
      tally,
    );
    const ids = list.map((e) => e.id);
    expect(ids.every(Number.isFinite)).toBe(true);
    expect(new Set(ids).size).toBe(5);
    expect(ids.slice(0, 2)).toEqual([NOW, NOW + 2]);
    expect(list.map((e) => e.amount)).toEqual(['abc', 1, null, 7, undefined]);
    expect(JSON.stringify(list[4])).not.toContain('amount');
    expect(tally.unreadable).toBe(3);
  });
});

describe('tax entries', () => {
  it('rebuilds id, gross (stored-number rules), rate, texts and the link', () => {
    const tally = new FigureTally();
    const [tax, fresh] = rebuildTaxEntries(
      [{ id: '10', gross: '100', rate: '23', desc: 'FV', date: '2026-01-01', addedDate: '2026-01-01', linkedTxId: 11 }, { id: {}, gross: 'x' }],
      'import',
      NOW,
      tally,
    );
    expect(JSON.stringify(tax)).toBe('{"id":10,"gross":100,"rate":23,"desc":"FV","date":"2026-01-01","addedDate":"2026-01-01","linkedTxId":11}');
    expect(fresh.id).toBe(NOW);
    expect(tally.unreadable).toBe(1);
  });
});

describe('saved colours', () => {
  it('keeps goal colours of any form, tag colours only as #rrggbb in lower case', () => {
    const list = [{ value: ' #ABCDEF ' }, { name: 'Mój', value: 'red' }, { name: 0, value: '' }, 'junk'];
    expect(rebuildGoalColors(list)).toEqual([
      { name: 'Własny kolor', value: ' #ABCDEF ' },
      { name: 'Mój', value: 'red' },
    ]);
    expect(rebuildTagColors(list)).toEqual([{ name: 'Własny kolor', value: '#abcdef' }]);
  });
});

describe('goals', () => {
  const list = [
    { id: '1', name: 'Dom', targetAmount: '1000', deadline: '2027-01-01', startDate: '2026-01-01', color: '', createdAt: 'c' },
    { id: 2, name: 'Bez terminu', targetAmount: 50 },
    { id: 3, deadline: '2027-01-01' },
    7,
  ];

  it('an import keeps every goal, a goal without a deadline included', () => {
    const goals = rebuildGoals(list, 'import');
    expect(goals.map((g) => g.name)).toEqual(['Dom', 'Bez terminu', '']);
    expect(JSON.stringify(goals[0])).toBe(
      '{"id":1,"name":"Dom","targetAmount":1000,"currentAmount":0,"deadline":"2027-01-01","startDate":"2026-01-01","createdAt":"c","color":""}',
    );
  });

  it('a restore keeps only goals with a name and a deadline', () => {
    const goals = rebuildGoals(list, 'restore');
    expect(goals).toHaveLength(1);
    expect(goals[0]).toMatchObject({ id: 1, color: '#000000' });
    expect(Number.isNaN(goals[0].currentAmount)).toBe(true); // written as null, shown as 0
  });
});

describe('older category records', () => {
  it('are rebuilt as the restore rebuilds them, in an import too', () => {
    const tally = new FigureTally();
    const out = rebuildCategories(
      [
        { name: 'Auto', id: '5', initialAmount: '100', tag: ' Transport ', createdAt: 'x', expenses: [{ id: 6, amount: 'n/a', desc: 'Olej', tag: ' ' }, 3] },
        { name: '', id: 1 },
        { name: 'Bez wydatków', expenses: 'nope' },
        null,
      ],
      tally,
    );
    expect(JSON.stringify(out[0])).toBe(
      '{"id":5,"name":"Auto","initialAmount":100,"tag":"Transport","expenses":[{"id":6,"amount":"n/a","desc":"Olej","date":""}],"createdAt":"x"}',
    );
    expect(out[1].expenses).toEqual([]);
    expect(out).toHaveLength(2);
    expect(tally.unreadable).toBe(1);
  });
});

describe('recurring items', () => {
  it('normalise dates on import, keep the due date text on restore, and fill createdAt with today', () => {
    const raw = [{ id: 1, name: 'Czynsz', amount: '1500', type: 'expense', nextDueDate: '10.02.2026', dayOfMonth: 0, tag: ' Dom ', lastAddedDate: '10.01.2026' }];
    const imported = rebuildRecurringItems(raw, 'import', '2026-02-20', new FigureTally());
    expect(JSON.stringify(imported[0])).toBe(
      '{"id":1,"name":"Czynsz","amount":1500,"desc":"","type":"expense","nextDueDate":"2026-02-10","dayOfMonth":1,"tag":"Dom","createdAt":"2026-02-20","lastAddedDate":"2026-01-10"}',
    );
    expect(rebuildRecurringItems(raw, 'restore', '2026-02-20', new FigureTally())[0].nextDueDate).toBe('10.02.2026');
  });
});

describe('tag list of a document', () => {
  const entries = (tags: string[][]) => tags.map((t, i) => ({ id: i, amount: 1, desc: '', date: '', type: 'expense' as const, tags: t }));

  it('is left alone without a list in the document and without entry tags', () => {
    expect(rebuildTagList(undefined, [], entries([[]]))).toBeNull();
  });

  it('takes the document list, else the current list, with the entry tags after it', () => {
    const fromDoc = rebuildTagList([{ name: 'A', color: '#111111' }], [{ name: 'Obecny' }], entries([['B']]));
    expect(fromDoc?.slice(DEFAULT_TAG_NAMES.length).map((t) => t.name)).toEqual(['A', 'B']);
    const fromCurrent = rebuildTagList('nope', [{ name: 'Obecny' }], entries([['B']]));
    expect(fromCurrent?.slice(DEFAULT_TAG_NAMES.length).map((t) => t.name)).toEqual(['Obecny', 'B']);
  });
});
