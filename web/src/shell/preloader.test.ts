import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fadeOutPreloader, removePreloaderNow } from './preloader';

describe('pre-loader', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="preloader"><div class="preloader__wrap"></div></div><div id="root"></div>';
  });
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('fades out at once and is gone 300 ms later', () => {
    fadeOutPreloader();
    const preloader = document.getElementById('preloader');
    expect(preloader?.classList.contains('preloader--fadeout')).toBe(true);
    vi.advanceTimersByTime(299);
    expect(document.getElementById('preloader')).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(document.getElementById('preloader')).toBeNull();
  });

  it('does nothing when it is already gone (a rebuild)', () => {
    removePreloaderNow();
    expect(() => fadeOutPreloader()).not.toThrow();
    vi.runAllTimers();
    expect(document.getElementById('root')).not.toBeNull();
  });
});
