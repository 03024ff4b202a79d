import { describe, expect, it } from 'vitest';
import { stringifyRecordList } from './recordListJson';

describe('stringifyRecordList', () => {
  it.each<[string, unknown[]]>([
    ['empty list', []],
    ['records with Polish text, quotes and control characters', [{ desc: 'Żółć "x"\n\u0001', amount: 12.5 }]],
    ['fields left undefined, nested lists, -0, NaN and huge numbers', [{ a: undefined, tags: ['a', 'b'], z: -0, n: NaN, big: 1e308 * 10 }]],
    ['what is not a record', [null, 1, 'x', [1, 2], undefined, () => 1, true, { id: 1 }]],
    ['a list with a hole', Object.assign([], { 0: { id: 1 }, 2: { id: 2 } })],
    ['a date object', [new Date(Date.UTC(2026, 0, 2))]],
  ])('writes exactly what JSON.stringify writes: %s', (_name, list) => {
    expect(stringifyRecordList(list)).toBe(JSON.stringify(list));
    // A second write reuses the records' text and still matches.
    expect(stringifyRecordList(list)).toBe(JSON.stringify(list));
  });

  it('writes a replaced record anew and keeps the rest, after an add, an edit and a delete', () => {
    const a = { id: 1, amount: 10 };
    const b = { id: 2, amount: 20 };
    let list: object[] = [a, b];
    stringifyRecordList(list);
    const edited = { ...b, amount: 21.75 };
    for (list of [[{ id: 3, amount: 5 }, ...list], list.map((x) => (x === b ? edited : x)), [edited]]) {
      expect(stringifyRecordList(list)).toBe(JSON.stringify(list));
    }
  });

  it('reads an object that is not a plain record again on every write', () => {
    const date = new Date(Date.UTC(2026, 0, 2));
    stringifyRecordList([date]);
    date.setUTCFullYear(2027);
    expect(stringifyRecordList([date])).toBe(JSON.stringify([date]));
  });
});
