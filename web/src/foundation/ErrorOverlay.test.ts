import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { installErrorOverlay, isResizeObserverNotice, showStartupError } from './ErrorOverlay';

function overlays(): HTMLElement[] {
  return Array.from(document.querySelectorAll<HTMLElement>('.error-overlay'));
}

function raiseError(init: ErrorEventInit): void {
  window.dispatchEvent(new ErrorEvent('error', init));
}

function rejectUnhandled(reason?: unknown, withReason = true): void {
  const event = new Event('unhandledrejection');
  if (withReason) Object.defineProperty(event, 'reason', { value: reason });
  window.dispatchEvent(event);
}

function pressEscape(): void {
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
}

beforeAll(() => {
  installErrorOverlay();
  // A rebuilt application installs again; that must not double the listeners.
  installErrorOverlay();
});

afterEach(() => {
  pressEscape();
  for (const el of overlays()) el.remove();
});

describe('error overlay', () => {
  it('shows an uncaught error once with its message and stack', () => {
    const error = new Error('Coś poszło nie tak');
    error.stack = 'Error: Coś poszło nie tak\n    at clickHandler (app.js:1:1)';
    raiseError({ error, message: 'Uncaught Error: Coś poszło nie tak' });

    const shown = overlays();
    expect(shown).toHaveLength(1);
    expect(shown[0].textContent).toContain('Błąd uruchomienia');
    expect(shown[0].querySelector('.error-overlay-message')?.textContent).toBe('Coś poszło nie tak');
    expect(shown[0].querySelector('pre')?.textContent).toBe(error.stack);
    expect(shown[0].textContent).toContain('Wciśnij ESC aby zamknąć');
    expect(shown[0].style.zIndex).toBe('99999');
  });

  it('catches an error thrown in a click handler', () => {
    const thrown = new RangeError('Zły zakres');
    const button = document.createElement('button');
    button.addEventListener('click', () => {
      throw thrown;
    });
    document.body.appendChild(button);
    // jsdom prints an uncaught error whose event no listener cancelled; this one is expected.
    const reported: unknown[] = [];
    const cancel = (event: ErrorEvent) => {
      reported.push(event.error);
      event.preventDefault();
    };
    window.addEventListener('error', cancel);
    button.click();
    window.removeEventListener('error', cancel);
    button.remove();
    expect(reported).toEqual([thrown]);
    const [shown] = overlays();
    expect(shown.querySelector('.error-overlay-message')?.textContent).toBe('Zły zakres');
    expect(shown.querySelector('pre')?.textContent).toContain('RangeError');
  });

  it('falls back to the event message, then to the event text form', () => {
    raiseError({ message: 'Script error.' });
    raiseError({});
    const [first, second] = overlays();
    expect(first.querySelector('.error-overlay-message')?.textContent).toBe('Script error.');
    expect(first.querySelector('pre')).toBeNull();
    expect(second.querySelector('.error-overlay-message')?.textContent).toBe('[object ErrorEvent]');
  });

  it.each([
    ['a text reason', 'x', 'x'],
    ['no reason', undefined, 'undefined'],
    ['an empty text', '', 'Nieznany błąd'],
  ])('shows an unhandled rejection with %s without a stack block', (_label, reason, shownText) => {
    rejectUnhandled(reason);
    const [shown] = overlays();
    expect(shown.querySelector('.error-overlay-message')?.textContent).toBe(shownText);
    expect(shown.querySelector('pre')).toBeNull();
  });

  it('shows a rejected Error with its stack', () => {
    const reason = new TypeError('Brak danych');
    rejectUnhandled(reason);
    const [shown] = overlays();
    expect(shown.querySelector('.error-overlay-message')?.textContent).toBe('Brak danych');
    expect(shown.querySelector('pre')?.textContent).toBe(reason.stack);
  });

  it('inserts message and stack as plain text, never as markup', () => {
    const error = new Error('<b>x</b><img src=x onerror="window.__pwned=1">');
    error.stack = '<script>alert(1)</script>';
    raiseError({ error });
    const [shown] = overlays();
    expect(shown.querySelector('b')).toBeNull();
    expect(shown.querySelector('img')).toBeNull();
    expect(shown.querySelector('script')).toBeNull();
    expect(shown.querySelector('.error-overlay-message')?.textContent).toBe(error.message);
    expect(shown.querySelector('pre')?.textContent).toBe('<script>alert(1)</script>');
  });

  it('stacks overlays in the order of the errors and one Escape removes all of them', () => {
    raiseError({ error: new Error('pierwszy') });
    rejectUnhandled(new Error('drugi'));
    expect(overlays().map((o) => o.querySelector('.error-overlay-message')?.textContent)).toEqual([
      'pierwszy',
      'drugi',
    ]);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    expect(overlays()).toHaveLength(2);
    pressEscape();
    expect(overlays()).toHaveLength(0);
    // The listeners went with them: a new error still gives exactly one overlay.
    raiseError({ error: new Error('trzeci') });
    expect(overlays()).toHaveLength(1);
  });

  it('ignores the browser notices about ResizeObserver loops', () => {
    raiseError({ message: 'ResizeObserver loop completed with undelivered notifications.' });
    raiseError({ message: 'ResizeObserver loop limit exceeded' });
    expect(overlays()).toHaveLength(0);
  });

  it('shows a failure from before the application mounted', () => {
    showStartupError(new Error('Nie udało się zapisać danych'));
    expect(overlays()[0].querySelector('.error-overlay-message')?.textContent).toBe(
      'Nie udało się zapisać danych',
    );
  });
});

describe('isResizeObserverNotice', () => {
  it.each([
    ['ResizeObserver loop limit exceeded', true],
    ['ResizeObserver loop completed with undelivered notifications.', true],
    ['Uncaught Error: ResizeObserver loop limit exceeded', true],
    ['Cannot read properties of undefined (reading "ResizeObserver loop")', false],
    ['TypeError: x is undefined', false],
  ])('%s → %s', (message, expected) => {
    expect(isResizeObserverNotice(message)).toBe(expected);
  });
});
