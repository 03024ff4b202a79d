import { describe, expect, it } from 'vitest';
import { buildSeriesFromForm } from './entryFormRules';
import {
  freshEntryId,
  createIdAllocator,
  FORM_SERIES_ITEM_MESSAGE,
  parseSignedSeries,
  RELATED_SERIES_ITEM_MESSAGE,
  SERIES_FORMAT_MESSAGE,
  seriesName,
} from './series';
import { type Entry } from '../foundation/records';

describe('parseSignedSeries', () => {
  it.each([
    ['+2-5+1-6', [[2, 'income'], [5, 'expense'], [1, 'income'], [6, 'expense']]],
    [' + 2,5 -1', [[2.5, 'income'], [1, 'expense']]],
    ['-0.75', [[0.75, 'expense']]],
  ])('reads %j', (text, items) => {
    expect(parseSignedSeries(text, FORM_SERIES_ITEM_MESSAGE)).toEqual({
      ok: true,
      items: items.map(([amount, type]) => ({ amount, type })),
    });
  });

  it.each(['2-5', '+2-', '+2.-1', '+2 5', '+.5', '+1e3', '+1 000', '', '+2*3'])('refuses the form of %j', (text) => {
    expect(parseSignedSeries(text, FORM_SERIES_ITEM_MESSAGE)).toEqual({ ok: false, message: SERIES_FORMAT_MESSAGE });
  });

  it('gives the caller its own message for a zero or endless amount', () => {
    expect(parseSignedSeries('+0-3', FORM_SERIES_ITEM_MESSAGE)).toEqual({ ok: false, message: FORM_SERIES_ITEM_MESSAGE });
    expect(parseSignedSeries(`+${'9'.repeat(400)}`, RELATED_SERIES_ITEM_MESSAGE)).toEqual({
      ok: false,
      message: RELATED_SERIES_ITEM_MESSAGE,
    });
  });
});

const top = (id: number, desc: unknown, parentTxId?: number): Entry =>
  ({ id, amount: 1, desc, date: '2025-03-01', type: 'expense', ...(parentTxId ? { parentTxId } : {}) }) as Entry;

describe('seriesName', () => {
  it('counts only top-level "Seria N" names, any letter case', () => {
    const entries = [top(1, 'Seria 2'), top(2, ' seria 7 '), top(3, 'Seria 9', 1), top(4, 'Seria x'), top(5, 42)];
    expect(seriesName('', entries)).toBe('Seria 8');
    expect(seriesName('  Kawa  ', entries)).toBe('Kawa');
    expect(seriesName(' ', [])).toBe('Seria 1');
  });
});

describe('series ids', () => {
  it('raise by one past every id taken by the ledger or handed out before', () => {
    const next = createIdAllocator(1000, [1000, 1002, 1003]);
    expect([next(), next(), next()]).toEqual([1001, 1004, 1005]);
  });
});

describe('buildSeriesFromForm', () => {
  it('builds the parent and its related entries in stored field order', () => {
    const entries = [top(1, 'Seria 2'), top(2, 'seria 7'), top(5000, 'x'), top(5001, 'y')];
    const result = buildSeriesFromForm({
      seriesText: '+2-5+1-6',
      desc: '',
      date: '2025-03-07',
      today: '2025-03-08',
      tags: [],
      now: 5000,
      entries,
    });
    if (!result.ok) throw new Error(result.message);
    const [parent, ...children] = result.value;
    expect(parent).toEqual({ id: 5002, amount: 0, desc: 'Seria 8', date: '2025-03-07', addedDate: '2025-03-08', type: 'expense' });
    expect(children.map((c) => [c.id, c.desc, c.amount, c.type])).toEqual([
      [5003, 'Zwrot: Seria 8', 2, 'income'],
      [5004, 'Korekta: Seria 8', 5, 'expense'],
      [5005, 'Zwrot: Seria 8', 1, 'income'],
      [5006, 'Korekta: Seria 8', 6, 'expense'],
    ]);
    expect(Object.keys(children[0])).toEqual(['id', 'parentTxId', 'amount', 'desc', 'date', 'addedDate', 'type']);
    expect(children.every((c) => c.parentTxId === 5002)).toBe(true);
  });

  it('a zero sum gives an income parent with netAmount 0, tags on every entry', () => {
    const result = buildSeriesFromForm({
      seriesText: '+5-5',
      desc: ' Kawa ',
      date: '2025-03-07',
      today: '2025-03-07',
      tags: ['Dom'],
      now: 1,
      entries: [],
    });
    if (!result.ok) throw new Error(result.message);
    expect(Object.keys(result.value[0])).toEqual(['id', 'amount', 'desc', 'date', 'addedDate', 'type', 'netAmount', 'tags']);
    expect(result.value[0]).toMatchObject({ desc: 'Kawa', type: 'income', netAmount: 0 });
    expect(result.value.every((x) => x.tags?.[0] === 'Dom')).toBe(true);
  });
});

describe('freshEntryId', () => {
  const NOW = 1_700_000_000_000;
  it.each<[string, unknown[], number]>([
    ['no entries', [], NOW],
    ['only older ids', [NOW - 1, 5, -NOW], NOW],
    ['the clock time taken', [NOW], NOW + 1],
    ['a run of taken ids, out of order, one repeated', [NOW + 2, NOW, NOW + 1, NOW], NOW + 3],
    ['a gap after the clock time', [NOW, NOW + 2], NOW + 1],
    ['ids that are not numbers never count as taken', [String(NOW), null, NaN], NOW],
  ])('%s', (_name, ids, expected) => {
    expect(freshEntryId(NOW, ids.map((id) => ({ id: id as number })))).toBe(expected);
  });
});
