// For tests of the real storage layer: the page's storage gets a quota, as a full storage has,
// and can refuse one chosen write of an operation for good. Installed on the storage's own write
// operation before the storage module captures it (a test calls it from vi.hoisted).
import { BACKUP_STORE_PREFIX } from '../foundation/storageKeys';
import { storedTextBytes } from '../foundation/storedJson';

export interface QuotaControl {
  /**
   * Sets the quota to what is stored now (every write that grows the storage needs room) and
   * starts the count of writes afresh.
   */
  fill(): void;
  /** No quota, no refusal, and the count of writes starts afresh. */
  lift(): void;
  /**
   * Refuses the nth write of the user's data from now on (1-based; a write tried again with the
   * same key and text counts once) as a full storage does, also after room was made for it.
   */
  refuseNth(n: number): void;
  /** Writes of the user's data since the count started (restore points' own writes not counted). */
  dataWrites(): number;
  /** Every stored key with its text, sorted by key, read past any scoping. */
  dump(): Array<[string, string]>;
  /** Removes every key. */
  clear(): void;
  /** Every write the storage took since the last call (restore points' own writes included), in order. */
  takeWritten(): Array<[string, string]>;
}

function quotaError(): DOMException {
  return new DOMException('The quota has been exceeded.', 'QuotaExceededError');
}

export function installQuotaStorage(): QuotaControl {
  const proto = Storage.prototype;
  const realSet = proto.setItem;
  const realGet = proto.getItem;
  const realKey = proto.key;
  const realClear = proto.clear;
  const lengthOf = Object.getOwnPropertyDescriptor(proto, 'length')?.get as (this: Storage) => number;

  let quota = Number.POSITIVE_INFINITY;
  let refuse = Number.POSITIVE_INFINITY;
  let writes = 0;
  let last: string | null = null;
  let refused: string | null = null;
  let written: Array<[string, string]> = [];

  const entries = (storage: Storage): Array<[string, string]> => {
    const found: Array<[string, string]> = [];
    const n = lengthOf.call(storage);
    for (let i = 0; i < n; i++) {
      const key = realKey.call(storage, i);
      if (key !== null) found.push([key, realGet.call(storage, key) ?? '']);
    }
    return found.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  };
  // As the engine counts, keys included: one byte a character for a text of Latin-1 alone, two
  // for every character of any other.
  const cost = (k: string, v: string) => storedTextBytes(k) + storedTextBytes(v);
  const used = (storage: Storage) => entries(storage).reduce((n, [k, v]) => n + cost(k, v), 0);

  proto.setItem = function quotaSetItem(this: Storage, key: string, value: string) {
    const k = String(key);
    const v = String(value);
    const pair = JSON.stringify([k, v]);
    if (!k.startsWith(BACKUP_STORE_PREFIX) && pair !== last) {
      writes += 1;
      last = pair;
      if (writes === refuse) refused = pair;
    }
    if (pair === refused) throw quotaError();
    const before = realGet.call(this, k);
    const grows = cost(k, v) - (before === null ? 0 : cost(k, before));
    if (grows > 0 && used(this) + grows > quota) throw quotaError();
    realSet.call(this, k, v);
    written.push([k, v]);
  };

  const control: QuotaControl = {
    fill: () => {
      quota = used(localStorage);
      last = null;
      writes = 0;
    },
    lift: () => {
      quota = Number.POSITIVE_INFINITY;
      refuse = Number.POSITIVE_INFINITY;
      refused = null;
      last = null;
      writes = 0;
    },
    refuseNth: (n) => {
      refuse = n;
      refused = null;
      last = null;
      writes = 0;
    },
    dataWrites: () => writes,
    dump: () => entries(localStorage),
    clear: () => realClear.call(localStorage),
    takeWritten: () => {
      const taken = written;
      written = [];
      return taken;
    },
  };
  return control;
}
