// A list a page keeps in storage and shares with the other holders of a copy: read at mount,
// written back after mount and after every change (text that cannot be read stays until a real
// change), and replaced by the list a sync event carries.
import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { onAppEvent } from './events';
import type { StoredList } from './storedList';

/** The events that carry a whole list. */
export type ListSyncEvent = 'desc_presets_sync' | 'goal_custom_colors_sync' | 'tag_custom_colors_sync';

/**
 * `createStore` and `normalize` are read once at mount; a list event without a list is ignored.
 */
export function useSyncedStoredList<T>(
  createStore: () => StoredList<T[]>,
  syncEvent: ListSyncEvent,
  normalize: (items: unknown[]) => T[],
): [T[], Dispatch<SetStateAction<T[]>>] {
  const [store] = useState(createStore);
  const [toList] = useState(() => normalize);
  const [list, setList] = useState<T[]>(() => store.load());

  useEffect(() => {
    store.save(list);
  }, [store, list]);

  useEffect(
    () =>
      onAppEvent(syncEvent, (detail) => {
        if (Array.isArray(detail)) setList(toList(detail));
      }),
    [syncEvent, toList],
  );

  return [list, setList];
}
