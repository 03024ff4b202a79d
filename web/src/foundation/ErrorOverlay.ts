// Full-window panel for errors nothing else caught. Built with plain DOM calls so it
// still works when React itself failed, and fills every text through textContent so
// an error message can never inject markup.

const INSTALLED_FLAG = '__err_overlay_installed';

export const ERROR_OVERLAY_CLASS = 'error-overlay';

export interface ErrorDetails {
  message: string;
  stack?: string;
}

interface OverlayWindow extends Window {
  [INSTALLED_FLAG]?: boolean;
}

function textOf(value: unknown): string {
  try {
    return String(value);
  } catch {
    return '';
  }
}

function stackOf(value: unknown): string | undefined {
  if (value !== null && typeof value === 'object' && 'stack' in value) {
    const stack = (value as { stack?: unknown }).stack;
    if (typeof stack === 'string' && stack !== '') return stack;
  }
  return undefined;
}

function messageOf(value: unknown): string | undefined {
  if (value !== null && typeof value === 'object' && 'message' in value) {
    const message = (value as { message?: unknown }).message;
    if (message !== undefined && message !== null && message !== '') return textOf(message);
  }
  return undefined;
}

/** What to show for a thrown value or a rejection reason. */
export function describeError(reason: unknown): ErrorDetails {
  return { message: messageOf(reason) ?? textOf(reason), stack: stackOf(reason) };
}

/** What to show for a window error event. */
export function describeErrorEvent(event: Event): ErrorDetails {
  const { error, message } = event as Partial<ErrorEvent>;
  return { message: messageOf(error) ?? (message ? textOf(message) : textOf(event)), stack: stackOf(error) };
}

// Chromium-based and WebKit engines report a layout loop of ResizeObserver as a window
// error although nothing failed; it must not cover the application.
const RESIZE_OBSERVER_NOTICE = /^(?:uncaught\s+)?(?:error:\s*)?resizeobserver loop/i;

export function isResizeObserverNotice(message: string): boolean {
  return RESIZE_OBSERVER_NOTICE.test(message.trim());
}

/** Appends one overlay to the body; Escape removes it together with its listener. */
export function showErrorOverlay(details: ErrorDetails): HTMLElement {
  const doc = document;
  const layer = doc.createElement('div');
  layer.className = ERROR_OVERLAY_CLASS;
  layer.setAttribute('role', 'alertdialog');
  layer.setAttribute('aria-label', 'Błąd uruchomienia');
  Object.assign(layer.style, {
    position: 'fixed',
    inset: '0',
    zIndex: '99999',
    background: 'rgba(0,0,0,0.8)',
    color: '#fff',
    fontFamily: 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace',
    padding: '24px',
    overflow: 'auto',
    boxSizing: 'border-box',
  } satisfies Partial<CSSStyleDeclaration>);

  const column = doc.createElement('div');
  Object.assign(column.style, { maxWidth: '1000px', margin: '0 auto' });

  const heading = doc.createElement('div');
  heading.textContent = 'Błąd uruchomienia';
  Object.assign(heading.style, { fontWeight: '800', marginBottom: '12px' });
  column.appendChild(heading);

  const message = doc.createElement('div');
  message.className = 'error-overlay-message';
  message.textContent = details.message || 'Nieznany błąd';
  Object.assign(message.style, {
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
    lineHeight: '1.4',
    marginBottom: '8px',
  });
  column.appendChild(message);

  if (details.stack) {
    const stack = doc.createElement('pre');
    stack.className = 'error-overlay-stack';
    stack.textContent = details.stack;
    Object.assign(stack.style, { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', margin: '0' });
    column.appendChild(stack);
  }

  const hint = doc.createElement('div');
  hint.textContent = 'Wciśnij ESC aby zamknąć';
  Object.assign(hint.style, { opacity: '0.7', marginTop: '12px' });
  column.appendChild(hint);

  layer.appendChild(column);

  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    window.removeEventListener('keydown', onKey);
    layer.remove();
  };
  window.addEventListener('keydown', onKey);

  (doc.body ?? doc.documentElement).appendChild(layer);
  return layer;
}

/** For the bootstrap: show a failure that happened before the application mounted. */
export function showStartupError(error: unknown): void {
  try {
    showErrorOverlay(describeError(error));
  } catch {
    // Nothing more can be shown; the pre-loader's removal is the caller's.
  }
}

/**
 * Hands an error that no caller can handle to the window's error handling (the overlay once
 * installed), as if it had been thrown and not caught.
 */
export function reportUncaughtError(error: unknown): void {
  if (typeof window.reportError === 'function') {
    window.reportError(error);
  } else {
    setTimeout(() => {
      throw error;
    });
  }
}

/** Installs the overlay once per page, however often the application is rebuilt. */
export function installErrorOverlay(): void {
  const win = window as OverlayWindow;
  if (win[INSTALLED_FLAG]) return;
  win[INSTALLED_FLAG] = true;

  window.addEventListener('error', (event: Event) => {
    const details = describeErrorEvent(event);
    if (isResizeObserverNotice(details.message)) return;
    showErrorOverlay(details);
  });

  window.addEventListener('unhandledrejection', (event: Event) => {
    showErrorOverlay(describeError((event as Partial<PromiseRejectionEvent>).reason));
  });
}
