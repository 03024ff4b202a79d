import { describe, expect, it } from 'vitest';
import { listChange } from './listChange';

const [a, b, c, d, e] = [{ n: 'a' }, { n: 'b' }, { n: 'c' }, { n: 'd' }, { n: 'e' }];

describe('listChange', () => {
  it.each<[string, object[], object[], object[], object[]]>([
    ['nothing changed', [a, b, c], [a, b, c], [], []],
    ['added at the head', [a, b], [c, d, a, b], [], [c, d]],
    ['added at the end', [a, b], [a, b, c], [], [c]],
    ['one replaced', [a, b, c], [a, d, c], [b], [d]],
    ['removed from the middle', [a, b, c, d], [a, d], [b, c], []],
    ['removed apart: what lies between counts as removed and added again', [a, b, c, d], [b, d], [a, b, c], [b]],
    ['an equal copy is a change', [a, b], [a, { ...b }], [b], [{ ...b }]],
    ['the same item twice', [a, a], [a, a, a], [], [a]],
    ['from empty', [], [a], [], [a]],
    ['to empty', [a, b], [], [a, b], []],
  ])('%s', (_name, before, after, removed, added) => {
    const change = listChange(before, after, 10);
    expect(change).toEqual({ removed, added });
    // Applying the change to the common head and tail gives the new list.
    expect(change!.removed.length - change!.added.length).toBe(before.length - after.length);
  });

  it('gives up beyond the limit on either side', () => {
    expect(listChange([a, b, c], [d], 2)).toBeNull();
    expect(listChange([a], [b, c, d, e], 2)).toBeNull();
    expect(listChange([a, b, c], [a, d, e, c], 2)).toEqual({ removed: [b], added: [d, e] });
  });
});
