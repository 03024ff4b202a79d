import { act, cleanup, render } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { afterPaint, useValueAfterPaint } from './afterPaint';

afterEach(cleanup);

const painted = () => act(() => new Promise<void>((resolve) => afterPaint(resolve)));

it('hands a changed value on only after the frame has been painted, and only the last of several', async () => {
  const seen: string[] = [];
  function Probe({ value }: { value: string }) {
    seen.push(useValueAfterPaint(value));
    return null;
  }
  const { rerender } = render(<Probe value="a" />);
  expect(seen).toEqual(['a']);
  rerender(<Probe value="b" />);
  rerender(<Probe value="c" />);
  expect(seen.at(-1)).toBe('a');
  await painted();
  expect(seen.at(-1)).toBe('c');
  expect(seen).not.toContain('b');
  const renders = seen.length;
  await painted();
  expect(seen.length).toBe(renders);
});
