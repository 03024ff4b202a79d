import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.doUnmock('./chartSetup');
  vi.resetModules();
});

it('asks for the chart library only once the first frame has been painted, then draws at once', async () => {
  vi.resetModules();
  const asked = vi.fn();
  vi.doMock('./chartSetup', () => {
    asked();
    return { Bar: () => <canvas data-testid="bar" />, Pie: () => <canvas data-testid="pie" /> };
  });
  const frames: FrameRequestCallback[] = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
  const { Bar } = await import('./lazyCharts');

  render(<Bar data={{ labels: [], datasets: [] }} />);
  await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
  expect(asked).not.toHaveBeenCalled();
  expect(screen.queryByTestId('bar')).toBeNull();

  await act(async () => {
    for (const callback of frames.splice(0)) callback(performance.now());
    await new Promise((resolve) => setTimeout(resolve, 30));
  });
  expect(asked).toHaveBeenCalledTimes(1);
  expect(screen.getByTestId('bar')).toBeTruthy();
});
