import { describe, expect, it } from 'vitest';
import { readsBackAsItself } from './jsonExact';
import { createRecordListWriter } from './recordListJson';
import { compactJsonText } from './storedJson';

/** JSON.stringify's text of the whole list in its stored form. */
const storedForm = (list: unknown) => compactJsonText(JSON.stringify(list));

describe('the text of a record list', () => {
  it.each<[string, unknown[]]>([
    ['empty list', []],
    ['records with Polish text, quotes and control characters', [{ desc: 'Żółć "x"\n\u0001', amount: 12.5 }]],
    ['fields left undefined, nested lists, -0, NaN and huge numbers', [{ a: undefined, tags: ['a', 'b'], z: -0, n: NaN, big: 1e308 * 10 }]],
    ['what is not a record', [null, 1, 'x', [1, 2], undefined, () => 1, true, { id: 1 }]],
    ['a list with a hole', Object.assign([], { 0: { id: 1 }, 2: { id: 2 } })],
    ['a date object', [new Date(Date.UTC(2026, 0, 2))]],
  ])('writes what JSON.stringify writes, in its stored form: %s', (_name, list) => {
    const write = createRecordListWriter();
    expect(write(list)).toBe(storedForm(list));
    expect(write.readsBack()).toBe(readsBackAsItself(list));
    // A second write reuses the last text and still matches, as does a new writer.
    expect(write([...list])).toBe(storedForm(list));
    expect(createRecordListWriter()(list)).toBe(storedForm(list));
  });

  it('writes a replaced record anew and keeps the rest, after an add, an edit and a delete', () => {
    const a = { id: 1, amount: 10 };
    const b = { id: 2, amount: 20 };
    let list: object[] = [a, b];
    createRecordListWriter()(list);
    const edited = { ...b, amount: 21.75 };
    for (list of [[{ id: 3, amount: 5 }, ...list], list.map((x) => (x === b ? edited : x)), [edited]]) {
      // A new writer: only the records' own texts are shared.
      expect(createRecordListWriter()(list)).toBe(storedForm(list));
    }
  });

  it('reads an object that is not a plain record again on every write', () => {
    const date = new Date(Date.UTC(2026, 0, 2));
    createRecordListWriter()([date]);
    date.setUTCFullYear(2027);
    expect(createRecordListWriter()([date])).toBe(storedForm([date]));
  });
});

describe('createRecordListWriter', () => {
  // Lists changed as the ledger changes them: added at the head, edited, deleted, added at
  // the end, emptied and refilled; every text must be JSON.stringify's, in its stored form.
  it('writes what JSON.stringify writes, in its stored form after every kind of change', () => {
    const write = createRecordListWriter();
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    let id = 0;
    const record = () => ({ id: ++id, desc: `Wpis ${id} "ż"`, amount: random(1000) / 7, tags: id % 3 ? ['Dom'] : undefined });
    let list: unknown[] = [record(), record()];
    expect(write(list)).toBe(storedForm(list));
    const changes: ((l: unknown[]) => unknown[])[] = [
      (l) => [record(), ...l],
      (l) => [...l, record()],
      (l) => l.map((x, i) => (i === random(l.length) ? { ...(x as object), amount: -0 } : x)),
      (l) => l.filter((_, i) => i !== random(l.length)),
      (l) => l.filter((_, i) => i % 2 === 0),
      (l) => [...l],
      (l) => [...l.slice(0, 1), null, 'x', ...l.slice(1)],
      () => [],
      (l) => [record(), record(), ...l],
    ];
    for (let step = 0; step < 300; step++) {
      list = changes[random(changes.length)](list);
      expect(write(list)).toBe(storedForm(list));
      // Kept up to date from the changed records alone.
      expect(write.readsBack()).toBe(readsBackAsItself(list));
    }
  });
});
