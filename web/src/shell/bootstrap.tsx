import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { reportUncaughtError } from '../foundation/ErrorOverlay';
import { preloadLazyComponentsWhenIdle } from '../foundation/lazyComponent';
import { warmPictures } from '../foundation/pictures';
import { installAccountStorage } from '../foundation/storage';
import { AccountScopedRoot } from './AccountScopedRoot';
import { isStartupGuardArmed, reportStartupFailure } from './startupGuard';

/** Set once the first screen is in the document (the start-up benchmark reads it). */
export const FIRST_SCREEN_MARK = 'kestavo:first-screen';

/** An error no component caught: before the application mounted it is a failed start. */
function onUncaughtError(error: unknown): void {
  if (isStartupGuardArmed()) {
    reportStartupFailure(error);
  } else {
    reportUncaughtError(error);
  }
}

/**
 * Prepares the scoped storage, then mounts the application. A failure here never
 * leaves the pre-loader spinning: it is removed and the error is shown.
 */
export function bootstrap(doc: Document = document): void {
  try {
    warmPictures(doc);
    installAccountStorage();
    const container = doc.getElementById('root');
    if (!container) throw new Error('Brak elementu „root” na stronie.');
    const root = createRoot(container, { onUncaughtError });
    // Drawn while the module runs, so the engine's first layout and paint are of the application
    // itself rather than a frame of the pre-loader before it.
    flushSync(() =>
      root.render(
        <StrictMode>
          <AccountScopedRoot />
        </StrictMode>,
      ),
    );
    performance.mark(FIRST_SCREEN_MARK);
    // The views and dialogs that the start screen does not show, fetched once it is painted.
    preloadLazyComponentsWhenIdle();
  } catch (error) {
    reportStartupFailure(error);
  }
}
