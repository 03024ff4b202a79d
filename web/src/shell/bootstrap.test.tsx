// A start that fails before the application mounts must not leave the page spinning:
// the pre-loader goes and the error is shown.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const failures = vi.hoisted(() => ({ storage: null as Error | null, render: null as Error | null }));

vi.mock('../foundation/storage', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  installAccountStorage: () => {
    if (failures.storage) throw failures.storage;
  },
}));

vi.mock('./AccountScopedRoot', () => ({
  AccountScopedRoot() {
    if (failures.render) throw failures.render;
    return <div className="app-shell">ok</div>;
  },
}));

import { CALENDAR_ICON, NEXT_ARROW_ICON, PREV_ARROW_ICON } from '../foundation/pictures';
import { bootstrap } from './bootstrap';
import { armStartupGuard, disarmStartupGuard } from './startupGuard';

function overlays(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>('.error-overlay')];
}

// Rendered as the page renders it, outside the test renderer's act().
(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;

function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 20));
}

function pressEscape() {
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
}

beforeEach(() => {
  failures.storage = null;
  failures.render = null;
  document.body.innerHTML = '<div id="preloader"><div class="preloader__wrap"></div></div><div id="root"></div>';
  armStartupGuard(window);
});

afterEach(() => {
  disarmStartupGuard();
  pressEscape();
  document.body.innerHTML = '';
});

describe('bootstrap', () => {
  it('shows a failed storage start-up and removes the pre-loader', () => {
    failures.storage = new Error('Pamięć niedostępna');
    bootstrap();
    expect(document.getElementById('preloader')).toBeNull();
    expect(overlays()).toHaveLength(1);
    expect(overlays()[0].textContent).toContain('Błąd uruchomienia');
    expect(overlays()[0].textContent).toContain('Pamięć niedostępna');
    pressEscape();
    expect(overlays()).toHaveLength(0);
  });

  it('shows a missing mount element', () => {
    document.getElementById('root')?.remove();
    bootstrap();
    expect(document.getElementById('preloader')).toBeNull();
    expect(overlays()[0].textContent).toContain('root');
  });

  it('shows an error of the first render', async () => {
    failures.render = new Error('Render nie powiódł się');
    bootstrap();
    await settle();
    expect(document.getElementById('preloader')).toBeNull();
    expect(overlays()).toHaveLength(1);
    expect(overlays()[0].textContent).toContain('Render nie powiódł się');
  });

  it('asks for the embedded icons before the application is drawn, so the first frame has them', () => {
    const asked: { src: string; drawn: boolean }[] = [];
    const src = vi.spyOn(HTMLImageElement.prototype, 'src', 'set').mockImplementation(function (this: HTMLImageElement, value: string) {
      asked.push({ src: value, drawn: document.querySelector('#root .app-shell') !== null });
      this.setAttribute('src', value);
    });
    try {
      bootstrap();
    } finally {
      src.mockRestore();
    }
    expect(asked).toEqual(
      [CALENDAR_ICON, PREV_ARROW_ICON, NEXT_ARROW_ICON].map((icon) => ({ src: icon, drawn: false })),
    );
    expect(document.querySelector('#root .app-shell')).not.toBeNull();
  });

  it('mounts normally and leaves the pre-loader to the application', async () => {
    bootstrap();
    await settle();
    expect(document.querySelector('#root .app-shell')).not.toBeNull();
    expect(document.getElementById('preloader')).not.toBeNull();
    expect(overlays()).toHaveLength(0);
  });
});

describe('start-up guard', () => {
  it('shows an error raised by a module before the application mounted', () => {
    window.dispatchEvent(new ErrorEvent('error', { message: 'x is not a function', error: new TypeError('x is not a function') }));
    expect(document.getElementById('preloader')).toBeNull();
    expect(overlays()[0].textContent).toContain('x is not a function');
  });

  it('shows a rejected promise of the start-up', () => {
    const event = new Event('unhandledrejection') as Event & { reason?: unknown };
    event.reason = 'brak danych';
    window.dispatchEvent(event);
    expect(overlays()[0].textContent).toContain('brak danych');
  });

  it('hands over to the application overlay once disarmed, so one error shows once', () => {
    disarmStartupGuard();
    window.dispatchEvent(new ErrorEvent('error', { message: 'later' }));
    expect(overlays()).toHaveLength(0);
    expect(document.getElementById('preloader')).not.toBeNull();
  });
});
