CREATE TABLE par (id NUMBER CONSTRAINT par_pk PRIMARY KEY);
CREATE TABLE chi (
  id   NUMBER,
  pid  NUMBER CONSTRAINT chi_par_fk REFERENCES par,
  amt  NUMBER CONSTRAINT chi_amt_ck CHECK (AMT > 0),
  note VARCHAR2(5)
);
INSERT INTO par VALUES (1);
INSERT INTO chi VALUES (1, 1, 5, 'x');
COMMIT;

DECLARE
  n PLS_INTEGER;
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('done');
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  -- a renamed column keeps its check, also once the check is enabled again
  try('ALTER TABLE chi RENAME COLUMN amt TO amount');
  try('ALTER TABLE chi DISABLE CONSTRAINT chi_amt_ck');
  try('ALTER TABLE chi ENABLE CONSTRAINT chi_amt_ck');
  try('INSERT INTO chi VALUES (2, 1, -1, ''y'')');
  -- a dropped column takes its constraints along
  try('ALTER TABLE chi DROP COLUMN amount');
  try('INSERT INTO chi VALUES (3, 1, ''z'')');
  SELECT COUNT(*) INTO n FROM user_constraints WHERE table_name = 'CHI';
  DBMS_OUTPUT.PUT_LINE('constraints on chi: ' || n);
  -- a dropped child leaves nothing behind on its parent
  try('DROP TABLE chi');
  try('DELETE FROM par');
  SELECT COUNT(*) INTO n FROM user_constraints;
  DBMS_OUTPUT.PUT_LINE('constraints left: ' || n);
END;
/
