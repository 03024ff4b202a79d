/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';

/** Debian's fonts-dejavu-core; scripts/install-deps.sh installs it. */
const PDF_FONT_SOURCE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

/**
 * Ships the PDF reports' font as /DejaVuSans.ttf, taken from the installed system package at
 * build time rather than kept in the repository.
 */
function pdfReportFont(): Plugin {
  return {
    name: 'kestavo-pdf-report-font',
    apply: 'build',
    generateBundle() {
      let source: Buffer;
      try {
        source = readFileSync(PDF_FONT_SOURCE);
      } catch {
        this.error(`${PDF_FONT_SOURCE} is missing: install fonts-dejavu-core (bash scripts/install-deps.sh)`);
      }
      this.emitFile({ type: 'asset', fileName: 'DejaVuSans.ttf', source });
    },
  };
}

/**
 * Links from the start page what the first screen needs beside the application module: the
 * interface face, fetched with the page (otherwise it is asked for only when the first layout
 * meets text, which is then laid out twice: fallback face, then this one), and the chart chunk as
 * a module preload right after the module (the charts import it after the first render, and by
 * then it is at hand).
 */
function linkStartFiles(): Plugin {
  return {
    name: 'kestavo-link-start-files',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const files = Object.values(ctx.bundle ?? {});
        const chunk = files.find((file) => file.type === 'chunk' && file.name === 'charts');
        const faces = files.filter((file) => file.type === 'asset' && /^assets\/inter-.*\.woff2$/.test(file.fileName));
        const entry = / *<script type="module"[^>]*><\/script>\n?/.exec(html);
        if (!chunk || faces.length === 0 || !entry) {
          throw new Error('index.html: no chart chunk, interface face or application module to link');
        }
        const faceLinks = faces
          .map((face) => `    <link rel="preload" as="font" type="font/woff2" crossorigin href="/${face.fileName}">\n`)
          .join('');
        const chunkLink = `    <link rel="modulepreload" crossorigin href="/${chunk.fileName}">\n`;
        const end = entry.index + entry[0].length;
        return html.slice(0, entry.index) + faceLinks + entry[0] + chunkLink + html.slice(end);
      },
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), linkStartFiles(), pdfReportFont()],
  base: '/',
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    rolldownOptions: {
      // The PDF writer's optional HTML and SVG renderers, which the reports never use: left out of
      // the build (their imports would only run on a call to those features).
      external: ['html2canvas', 'dompurify', 'canvg'],
      output: {
        codeSplitting: {
          groups: [
            // Everything the start needs stays in the application module: without this group,
            // the code that it shares with the lazily loaded views and dialogs would be cut into
            // small common chunks, each one more file to fetch before the first render.
            {
              name: 'index',
              tags: ['$initial'],
            },
            // The chart library, its React bindings and their set-up form one chunk, imported
            // after the first render.
            {
              name: 'charts',
              // React itself stays in the start-up module.
              includeDependenciesRecursively: false,
              test: /node_modules[\\/](chart\.js|@kurkle|react-chartjs-2)[\\/]|src[\\/]foundation[\\/]chartSetup\.ts$/,
            },
          ],
        },
      },
    },
  },
  test: {
    // Whole-application tests take seconds in jsdom on a busy machine; a hang still fails.
    testTimeout: 30000,
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
