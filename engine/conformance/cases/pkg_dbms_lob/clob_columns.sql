-- CLOB columns take values past 32767 characters; SELECT INTO a CLOB reads them back whole.
CREATE TABLE docs (id NUMBER, body CLOB);
INSERT INTO docs VALUES (1, TO_CLOB('short'));
INSERT INTO docs VALUES (2, EMPTY_CLOB());
DECLARE
  big  CLOB := TO_CLOB(RPAD('a', 30000, 'a'));
  back CLOB;
BEGIN
  DBMS_LOB.APPEND(big, RPAD('b', 30000, 'b'));
  INSERT INTO docs VALUES (3, big);
  SELECT body INTO back FROM docs WHERE id = 3;
  DBMS_OUTPUT.PUT_LINE('stored ' || DBMS_LOB.GETLENGTH(back) || ', b from ' || DBMS_LOB.INSTR(back, 'b'));
  SELECT body INTO back FROM docs WHERE id = 1;
  DBMS_OUTPUT.PUT_LINE('short: ' || back);
  back := EMPTY_CLOB();
  DBMS_LOB.WRITEAPPEND(back, 3, 'new');
  DBMS_OUTPUT.PUT_LINE('appended to empty: ' || back);
END;
/
