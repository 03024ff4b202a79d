// Until the application has mounted, the error overlay is not installed yet. This guard
// covers that stretch: a failure of the bootstrap, the storage migration or the first
// render takes the pre-loader away and shows the error, so the page never spins forever.

import {
  describeErrorEvent,
  describeError,
  installErrorOverlay,
  isResizeObserverNotice,
  showErrorOverlay,
} from '../foundation/ErrorOverlay';
import { removePreloaderNow } from './preloader';
import { reportStartupStorageFailures } from './startupReport';

let disarm: (() => void) | null = null;

export function reportStartupFailure(error: unknown): void {
  removePreloaderNow();
  try {
    showErrorOverlay(describeError(error));
  } catch {
    // Nothing more can be shown.
  }
}

/** Watches the window for errors until the application's own overlay takes over. */
export function armStartupGuard(win: Window = window): void {
  if (disarm) return;
  const onError = (event: Event) => {
    const details = describeErrorEvent(event);
    if (isResizeObserverNotice(details.message)) return;
    removePreloaderNow(win.document);
    showErrorOverlay(details);
  };
  const onRejection = (event: Event) => {
    removePreloaderNow(win.document);
    showErrorOverlay(describeError((event as Partial<PromiseRejectionEvent>).reason));
  };
  win.addEventListener('error', onError);
  win.addEventListener('unhandledrejection', onRejection);
  disarm = () => {
    win.removeEventListener('error', onError);
    win.removeEventListener('unhandledrejection', onRejection);
    disarm = null;
  };
}

export function isStartupGuardArmed(): boolean {
  return disarm !== null;
}

/** Called once the application's error overlay is in place. */
export function disarmStartupGuard(): void {
  disarm?.();
}

/**
 * The application's error overlay takes over from this guard (a failure to install it is
 * ignored and the application runs on); then what start-up could not store is told.
 */
export function takeOverErrorReporting(): void {
  try {
    installErrorOverlay();
    disarmStartupGuard();
  } catch {
    // The application runs on without the overlay.
  }
  reportStartupStorageFailures();
}
