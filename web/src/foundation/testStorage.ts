// A storage double for tests: an in-memory store that can refuse chosen writes.
import type { StorageLike } from './storedList';

export class TestStorage implements StorageLike {
  readonly data = new Map<string, string>();
  writes = 0;
  /** Write numbers (1-based, counted over all writes) that throw as a full storage does. */
  refused = new Set<number>();
  /** When set, every write from this number on is refused. */
  refuseFrom: number | null = null;

  constructor(initial: Record<string, string> = {}) {
    for (const [k, v] of Object.entries(initial)) this.data.set(k, v);
  }

  getItem(key: string): string | null {
    return this.data.has(key) ? (this.data.get(key) as string) : null;
  }

  setItem(key: string, value: string): void {
    this.writes += 1;
    if (this.refused.has(this.writes) || (this.refuseFrom !== null && this.writes >= this.refuseFrom)) {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    this.data.set(key, String(value));
  }

  json(key: string): unknown {
    const text = this.getItem(key);
    return text === null ? null : JSON.parse(text);
  }
}
