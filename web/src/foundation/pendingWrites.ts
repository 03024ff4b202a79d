// Writes of long lists that wait until the frame that shows the change has been drawn, so the
// change reaches the screen without waiting for the storage. A waiting write is made at the
// latest just after that frame, and earlier whenever anything could see it missing or land
// before it: a read of its key, any other write, removal or walk over the keys (storage.ts calls
// `beforeStorageAccess`), any window event of the application (events.ts), and the page being
// hidden or closed.
import { afterPaint } from './afterPaint';

interface PendingWrite {
  /** Whether a read of this stored key (as the storage names it) must wait for the write. */
  reads(storedKey: string): boolean;
  /** Makes the write; false when storage refused it. */
  write(): boolean;
  /** Told of a refusal, this write's own last: the replaced writes' too, each undoing its change. */
  refused: (() => void)[];
}

const pending: PendingWrite[] = [];
let cancelFrame: (() => void) | null = null;
let pageListeners = false;

function listenForPageEnd(): void {
  if (pageListeners || typeof window === 'undefined') return;
  pageListeners = true;
  const flush = () => flushPendingWrites();
  window.addEventListener('pagehide', flush);
  window.addEventListener('beforeunload', flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
}

/**
 * Makes `write` once the next frame has been drawn, or earlier (see above). `plainKey` is the key
 * the writer names; a read of any stored key ending in it waits for the write. A write waiting
 * under the same plain key is replaced: the later one holds all it would have written. When the
 * write is refused (`write` gives false), `refused` is called, and so is that of every write it
 * replaced: the changes they carried never reached storage either.
 */
export function deferWrite(plainKey: string, write: () => boolean, refused: () => void): void {
  const at = pending.findIndex((p) => p.reads(plainKey));
  const entry: PendingWrite = {
    reads: (storedKey) => storedKey === plainKey || storedKey.endsWith(`:${plainKey}`),
    write,
    refused: at >= 0 ? [...pending[at].refused, refused] : [refused],
  };
  // A replaced write keeps its place, so writes still land in the order they were asked for.
  if (at >= 0) pending[at] = entry;
  else pending.push(entry);
  listenForPageEnd();
  cancelFrame ??= afterPaint(() => {
    cancelFrame = null;
    flushPendingWrites();
  });
}

/** Makes every waiting write now, in the order they were asked for. */
export function flushPendingWrites(): void {
  cancelFrame?.();
  cancelFrame = null;
  while (pending.length > 0) {
    // Taken off first: the write itself touches the storage, which must not make it again.
    const next = pending.shift()!;
    let written = false;
    try {
      written = next.write();
    } catch {
      // A writer's own fault counts as a refusal; it must not hold back the others.
    }
    if (!written) tellRefused(next.refused);
  }
}

/**
 * The latest change first, as changes are undone: what each puts back is then what the one before
 * it had replaced, and the earliest change's is what stays.
 */
function tellRefused(refused: readonly (() => void)[]): void {
  for (let i = refused.length - 1; i >= 0; i--) {
    try {
      refused[i]();
    } catch {
      // One callback failing must not keep the others from undoing their changes.
    }
  }
}

/**
 * Called before the storage is touched: with the stored key for a read (only a read of a key
 * that has a write waiting makes the waiting writes), with null for anything else.
 */
export function beforeStorageAccess(readKey: string | null): void {
  if (pending.length === 0) return;
  if (readKey !== null && !pending.some((p) => p.reads(readKey))) return;
  flushPendingWrites();
}

export function hasPendingWrites(): boolean {
  return pending.length > 0;
}
