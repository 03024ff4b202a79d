import { describe, expect, it } from 'vitest';
import { rowKeys } from './rowKeys';

describe('rowKeys', () => {
  it.each([
    ['unique ids keep their own keys', [3, 1, 2], ['3', '1', '2']],
    ['a repeated id gets a number after it', [5, 5, 5], ['5', '5#1', '5#2']],
    ['an id that reads like a repeat is still told apart', [5, '5#1', 5], ['5', '5#1', '5#2']],
    ['a number and its text are one id as a key', [7, '7'], ['7', '7#1']],
    ['ids that are no numbers', [null, undefined, null, Number.NaN], ['null', 'undefined', 'null#1', 'NaN']],
    ['a repeat skips a number that an id took after the last repeat', [5, 5, '5#2', 5], ['5', '5#1', '5#2', '5#3']],
    ['an id that reads like a repeat comes first', ['5#1', 5, 5, 5], ['5#1', '5', '5#2', '5#3']],
    ['a repeated id that reads like a repeat', ['a#1', 'a', 'a', 'a#1'], ['a#1', 'a', 'a#2', 'a#1#1']],
  ])('%s', (_l, ids, keys) => {
    const result = rowKeys(ids);
    expect(result).toEqual(keys);
    expect(new Set(result).size).toBe(ids.length);
  });

  it('keys of the first rows stay when more rows are shown', () => {
    const ids = [1, 2, 1, 3, 1];
    expect(rowKeys(ids.slice(0, 3))).toEqual(rowKeys(ids).slice(0, 3));
  });
});
