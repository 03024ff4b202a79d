import { describe, expect, it } from 'vitest';
import { readsBackAsItself } from './jsonExact';

describe('readsBackAsItself', () => {
  it.each<[string, unknown, boolean]>([
    ['an entry as stored', { id: 1, amount: 12.5, desc: 'Żółć "x"\n', tags: ['Dom'], linkedGoalId: 7, x: null, ok: true }, true],
    ['a list of records', [{ id: 1 }, { id: 2, tags: [] }], true],
    ['a text, null, a number', ['a', null, 0.1], true],
    ['a field left undefined', { id: 1, tags: undefined }, false],
    ['NaN', { amount: NaN }, false],
    ['an infinity', { amount: Infinity }, false],
    ['-0', { amount: -0 }, false],
    ['a date', { when: new Date(0) }, false],
    ['a function', { f: () => 1 }, false],
    ['a list with a hole', Object.assign([], { 0: 1, 2: 3 }), false],
    ['undefined in a list', [undefined], false],
    ['a record without a prototype', Object.create(null) as object, false],
    ['nesting beyond any stored record', JSON.parse('['.repeat(100) + ']'.repeat(100)), false],
  ])('%s: %s', (_name, value, expected) => {
    expect(readsBackAsItself(value)).toBe(expected);
    // The rule it stands for: equal to the parse of its own text.
    if (expected) expect(JSON.parse(JSON.stringify(value))).toStrictEqual(value);
  });
});
