import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { emitAppEvent } from './events';
import { createStoredList } from './storedList';
import { TestStorage } from './testStorage';
import { useSyncedStoredList } from './useSyncedStoredList';
import { resetWriteGuard } from './writeGuard';

const KEY = 'kstv.tag_custom_colors';
const names = (items: unknown[]) => items.filter((x): x is string => typeof x === 'string');

function mount(storage: TestStorage) {
  const seen: { list: string[]; set: (list: string[]) => void } = { list: [], set: () => {} };
  function Holder() {
    const [list, setList] = useSyncedStoredList(
      () => createStoredList({ key: KEY, parse: (items) => names(items ?? []), fallback: () => [], storage }),
      'tag_custom_colors_sync',
      names,
    );
    seen.list = list;
    seen.set = setList;
    return null;
  }
  render(<Holder />);
  return seen;
}

beforeEach(() => resetWriteGuard());
afterEach(() => cleanup());

describe('synced stored list', () => {
  it('keeps unreadable stored text until a real change, setting it aside first', () => {
    const storage = new TestStorage({ [KEY]: '{broken' });
    const seen = mount(storage);
    expect(seen.list).toEqual([]);
    expect(storage.getItem(KEY)).toBe('{broken');
    act(() => seen.set(['a']));
    expect(storage.json(KEY)).toEqual(['a']);
    expect(storage.getItem(`${KEY}.unreadable`)).toBe('{broken');
  });

  it('takes the list a sync event carries, writes it back, and ignores an event without one', () => {
    const storage = new TestStorage({ [KEY]: '["a"]' });
    const seen = mount(storage);
    // The carried list goes through the holder's own reading of it.
    act(() => emitAppEvent('tag_custom_colors_sync', [{ name: 'x', value: '#000000' }]));
    expect(seen.list).toEqual([]);
    act(() => window.dispatchEvent(new CustomEvent('tag_custom_colors_sync', { detail: ['b', 'c'] })));
    expect(seen.list).toEqual(['b', 'c']);
    expect(storage.json(KEY)).toEqual(['b', 'c']);
    act(() => window.dispatchEvent(new CustomEvent('tag_custom_colors_sync')));
    expect(seen.list).toEqual(['b', 'c']);
  });
});
