import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installAccountStorage } from '../foundation/storage';
import { AccountScopedRoot } from './AccountScopedRoot';
import { isStartupGuardArmed, reportStartupFailure } from './startupGuard';

/** An error no component caught: before the application mounted it is a failed start. */
function onUncaughtError(error: unknown): void {
  if (isStartupGuardArmed()) {
    reportStartupFailure(error);
  } else if (typeof window.reportError === 'function') {
    window.reportError(error);
  } else {
    setTimeout(() => {
      throw error;
    });
  }
}

/**
 * Prepares the scoped storage, then mounts the application. A failure here never
 * leaves the pre-loader spinning: it is removed and the error is shown.
 */
export function bootstrap(doc: Document = document): void {
  try {
    installAccountStorage();
    const container = doc.getElementById('root');
    if (!container) throw new Error('Brak elementu „root” na stronie.');
    createRoot(container, { onUncaughtError }).render(
      <StrictMode>
        <AccountScopedRoot />
      </StrictMode>,
    );
  } catch (error) {
    reportStartupFailure(error);
  }
}
