// Work that can wait until the change the user made has been drawn.
import { useEffect, useState } from 'react';

/** Runs `fn` after the next frame has been drawn (or shortly, where no frame comes). */
export function afterPaint(fn: () => void): () => void {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    fn();
  };
  const frame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => setTimeout(run, 0)) : undefined;
  const fallback = setTimeout(run, frame === undefined ? 0 : 250);
  return () => {
    done = true;
    if (frame !== undefined) cancelAnimationFrame(frame);
    clearTimeout(fallback);
  };
}

/**
 * The value as of the last painted frame: a change reaches the caller only once the frame that
 * shows the rest of it has been drawn. Several changes before that arrive as the last of them.
 */
export function useValueAfterPaint<T>(value: T): T {
  const [shown, setShown] = useState(() => value);
  useEffect(() => {
    if (Object.is(shown, value)) return undefined;
    return afterPaint(() => setShown(() => value));
  }, [value, shown]);
  return shown;
}
