// The unscoped storage as the backup layer sees it, and the one way it writes several keys:
// all of them or none.
import { storedTextBytes } from '../foundation/storedJson';

export interface RawStore {
  /** Every stored key in the storage's own index order. */
  keys(): string[];
  get(key: string): string | null;
  /** Raises the storage's own error when the write is refused. */
  set(key: string, value: string): void;
  remove(key: string): void;
}

/** One change: a text to store, or null to remove the key. */
export type StoreChange = readonly [key: string, value: string | null];

export type ChangeResult = { ok: true } | { ok: false; error: unknown };

/**
 * Applies the changes in order. When the storage refuses one, every change made so far is put
 * back, newest first, so the store holds exactly what it held before, and the refusal is
 * returned.
 */
export function applyAllOrNothing(store: RawStore, changes: readonly StoreChange[]): ChangeResult {
  const undo: Array<[string, string | null]> = [];
  try {
    for (const [key, value] of changes) {
      const before = store.get(key);
      if (value === null) {
        if (before === null) continue;
        undo.push([key, before]);
        store.remove(key);
      } else {
        undo.push([key, before]);
        store.set(key, value);
      }
    }
    return { ok: true };
  } catch (error) {
    for (let i = undo.length - 1; i >= 0; i--) {
      const [key, before] = undo[i];
      try {
        if (before === null) store.remove(key);
        else store.set(key, before);
      } catch {
        // Putting back only frees or reuses space the data held a moment ago; go on with the rest.
      }
    }
    return { ok: false, error };
  }
}

/**
 * A store in memory, for tests and benchmarks. It counts as the engine does, keys included: one
 * byte a character for a text of Latin-1 alone, two for every character of any other.
 */
export class MemoryStore implements RawStore {
  readonly data = new Map<string, string>();
  writes = 0;
  /** Write numbers (1-based over all writes) that are refused as a full storage refuses them. */
  refusedWrites = new Set<number>();

  constructor(
    initial: Record<string, string> = {},
    public quotaBytes = Number.POSITIVE_INFINITY,
  ) {
    for (const [k, v] of Object.entries(initial)) this.data.set(k, v);
  }

  usedBytes(): number {
    let n = 0;
    for (const [k, v] of this.data) n += storedTextBytes(k) + storedTextBytes(v);
    return n;
  }

  keys(): string[] {
    return [...this.data.keys()];
  }

  get(key: string): string | null {
    return this.data.has(key) ? (this.data.get(key) as string) : null;
  }

  set(key: string, value: string): void {
    this.writes += 1;
    const before = this.data.get(key);
    const cost = (text: string) => storedTextBytes(key) + storedTextBytes(text);
    const grows = cost(value) - (before === undefined ? 0 : cost(before));
    if (this.refusedWrites.has(this.writes) || this.usedBytes() + grows > this.quotaBytes) {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    this.data.set(key, value);
  }

  remove(key: string): void {
    this.data.delete(key);
  }

  snapshot(): Array<[string, string]> {
    return [...this.data.entries()];
  }
}
