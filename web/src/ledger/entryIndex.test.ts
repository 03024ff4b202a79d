import { describe, expect, it } from 'vitest';
import { createEntryIndex, type EntryGroups } from './entryIndex';

type Rec = { id: number; goal?: number | null };
const keyOf = (e: unknown) => {
  const goal = (e as Rec | null)?.goal;
  return typeof goal === 'number' ? String(goal) : null;
};

/** The groups by one walk over the whole list: what the index must always give. */
function walked(list: readonly unknown[]): Map<string, unknown[]> {
  const groups = new Map<string, unknown[]>();
  for (const e of list) {
    const key = keyOf(e);
    if (key !== null) groups.set(key, [...(groups.get(key) ?? []), e]);
  }
  return groups;
}

function same(actual: EntryGroups, expected: Map<string, unknown[]>): void {
  expect([...actual.keys()].sort()).toEqual([...expected.keys()].sort());
  for (const [key, group] of expected) {
    const got = actual.get(key) ?? [];
    expect(got.length).toBe(group.length);
    // The very records, in list order.
    group.forEach((e, i) => expect(got[i]).toBe(e));
  }
}

function randomizer(seed: number) {
  return (n: number) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
}

describe('entries grouped by a field', () => {
  it('gives the groups of a full walk after every change of a random sequence', () => {
    const random = randomizer(11);
    let id = 0;
    const record = (): Rec => ({ id: ++id, goal: random(3) === 0 ? random(4) : undefined });
    let list: Rec[] = Array.from({ length: 300 }, record);
    const index = createEntryIndex(keyOf);
    same(index.groups(list), walked(list));
    expect(index.work()).toEqual({ read: 300, whole: 1 });
    const changes: [string, (l: Rec[]) => Rec[]][] = [
      ['add at the head', (l) => [record(), ...l]],
      ['add at the end', (l) => [...l, record()]],
      ['add in the middle', (l) => [...l.slice(0, 100), record(), ...l.slice(100)]],
      ['edit', (l) => l.map((x, i) => (i === random(l.length) ? { ...x, id: x.id } : x))],
      ['link or unlink', (l) => l.map((x, i) => (i === random(l.length) ? { ...x, goal: x.goal === undefined ? random(4) : undefined } : x))],
      ['delete', (l) => l.filter((_, i) => i !== random(l.length))],
      ['transfer pair', (l) => [record(), record(), ...l]],
      ['delete a goal', (l) => l.filter((x) => x.goal !== 2)],
      ['same list again', (l) => l],
      ['copy of the list', (l) => [...l]],
    ];
    for (let step = 0; step < 400; step++) {
      const [, change] = changes[random(changes.length)];
      list = change(list);
      same(index.groups(list), walked(list));
    }
    // A regroup is left for what cannot be placed from the group alone (a link in the middle).
    expect(index.work().whole).toBeLessThan(80);
  });

  it.each<[string, (l: Rec[]) => Rec[], number]>([
    // read: the changed entries on both sides, plus the goal's group.
    ['an entry paid into a goal, at the head', (l) => [{ id: 99, goal: 1 }, ...l], 1 + 2],
    ['an entry of no goal', (l) => [{ id: 99 }, ...l], 1],
    ['an edited goal entry', (l) => l.map((x) => (x.id === 4 ? { ...x } : x)), 2 + 2],
    ['a deleted goal entry', (l) => l.filter((x) => x.id !== 2), 1 + 2],
  ])('a single change reads the changed entries and one group only: %s', (_name, change, read) => {
    const list: Rec[] = [{ id: 1 }, { id: 2, goal: 1 }, { id: 3 }, { id: 4, goal: 1 }, { id: 5, goal: 2 }, { id: 6 }];
    const index = createEntryIndex(keyOf);
    index.groups(list);
    const next = change(list);
    same(index.groups(next), walked(next));
    expect(index.work()).toEqual({ read: list.length + read, whole: 1 });
  });

  it.each<[string, (l: Rec[]) => Rec[]]>([
    ['a list parsed again (other records with the same data)', (l) => l.map((x) => ({ ...x }))],
    ['an emptied list', () => []],
    ['a list of other data', () => [{ id: 7, goal: 3 }]],
    ['a goal linked in the middle of the list', (l) => [l[0], { id: 9, goal: 1 }, ...l.slice(1)]],
    ['the same record twice', (l) => [...l.slice(0, 2), l[1], ...l.slice(2)].filter((_, i) => i !== 3)],
  ])('gives a full walk’s groups after a replacement or a change it cannot place: %s', (_name, change) => {
    const list: Rec[] = [{ id: 1 }, { id: 2, goal: 1 }, { id: 3, goal: 1 }, { id: 4 }];
    const index = createEntryIndex(keyOf);
    index.groups(list);
    const next = change(list);
    same(index.groups(next), walked(next));
  });

  it('keeps the groups of a list it has grouped, and of the list before it', () => {
    const a: Rec[] = [{ id: 1, goal: 1 }];
    const b: Rec[] = [{ id: 2, goal: 1 }, ...a];
    const index = createEntryIndex(keyOf);
    const first = index.groups(a);
    index.groups(b);
    expect(index.groups(a)).toBe(first);
    same(first, walked(a));
  });
});
