-- A CLOB grows past 32767 characters; pieces are read, searched and rewritten by offset.
DECLARE
  doc    CLOB;
  piece  VARCHAR2(100);
  amount BINARY_INTEGER;
  n      INTEGER;
BEGIN
  DBMS_LOB.CREATETEMPORARY(doc, TRUE);
  FOR i IN 1 .. 4000 LOOP
    DBMS_LOB.WRITEAPPEND(doc, 10, '0123456789');
  END LOOP;
  DBMS_LOB.APPEND(doc, 'END');
  DBMS_OUTPUT.PUT_LINE('length ' || DBMS_LOB.GETLENGTH(doc));
  DBMS_OUTPUT.PUT_LINE('tail ' || DBMS_LOB.SUBSTR(doc, 8, 39996));
  DBMS_OUTPUT.PUT_LINE('END at ' || DBMS_LOB.INSTR(doc, 'END'));
  DBMS_OUTPUT.PUT_LINE('third 5 at ' || DBMS_LOB.INSTR(doc, '5', 1, 3));
  amount := 4;
  DBMS_LOB.READ(doc, amount, 39999, piece);
  DBMS_OUTPUT.PUT_LINE('read ' || amount || ' [' || piece || ']');
  DBMS_LOB.WRITE(doc, 3, 2, 'abc');
  DBMS_OUTPUT.PUT_LINE('written ' || DBMS_LOB.SUBSTR(doc, 6, 1));
  n := 3;
  DBMS_LOB.ERASE(doc, n, 5);
  DBMS_OUTPUT.PUT_LINE('erased ' || n || ' [' || DBMS_LOB.SUBSTR(doc, 9, 1) || ']');
  DBMS_LOB.TRIM(doc, 12);
  DBMS_OUTPUT.PUT_LINE('trimmed [' || doc || ']');
  DBMS_LOB.COPY(doc, 'XYZ', 2, 14, 2);
  DBMS_OUTPUT.PUT_LINE('copied past the end [' || doc || ']');
  DBMS_OUTPUT.PUT_LINE('compare ' || DBMS_LOB.COMPARE(doc, doc) || ' ' || DBMS_LOB.COMPARE('abc', 'abd') || ' ' || DBMS_LOB.COMPARE('abd', 'abc') || ' ' || DBMS_LOB.COMPARE('abcX', 'Yabc', 3, 1, 2));
  IF DBMS_LOB.SUBSTR(doc, 0, 1) IS NULL AND DBMS_LOB.SUBSTR(doc, 5, 100) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('no piece outside');
  END IF;
  DBMS_LOB.FREETEMPORARY(doc);
  IF doc IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('freed');
  END IF;
END;
/
-- More than 32767 bytes do not fit a VARCHAR2; reading past the end finds no data.
DECLARE
  doc    CLOB;
  v      VARCHAR2(32767);
  amount BINARY_INTEGER := 10;
BEGIN
  FOR i IN 1 .. 40 LOOP
    DBMS_LOB.WRITEAPPEND(doc, 1000, RPAD('x', 1000, 'x'));
  END LOOP;
  BEGIN
    DBMS_LOB.READ(doc, amount, 50000, v);
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      DBMS_OUTPUT.PUT_LINE('nothing past the end');
  END;
  v := doc;
EXCEPTION
  WHEN VALUE_ERROR THEN
    DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
