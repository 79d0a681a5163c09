CREATE TABLE p (id NUMBER CONSTRAINT p_pk PRIMARY KEY, code VARCHAR2(5));
CREATE TABLE c (id NUMBER, p_id NUMBER, amount NUMBER);
INSERT INTO p VALUES (1, 'A');
INSERT INTO p VALUES (2, 'A');
INSERT INTO c VALUES (1, 1, 5);
INSERT INTO c VALUES (2, 9, -5);
COMMIT;

DECLARE
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('done');
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  try('ALTER TABLE c ADD CONSTRAINT c_amount_ck CHECK (AMOUNT >= 0)');
  try('ALTER TABLE c ADD CONSTRAINT c_p_fk FOREIGN KEY (p_id) REFERENCES p (id)');
  try('ALTER TABLE p ADD CONSTRAINT p_code_uk UNIQUE (code)');
  try('ALTER TABLE c ADD CONSTRAINT c_pk PRIMARY KEY (id)');
  try('ALTER TABLE c ADD CONSTRAINT c_pk2 PRIMARY KEY (p_id)');
  try('ALTER TABLE c ADD CONSTRAINT c_code_fk FOREIGN KEY (p_id) REFERENCES p (code)');
  try('ALTER TABLE c ADD CONSTRAINT c_amount_ck CHECK (AMOUNT >= 0) DISABLE');
  try('ALTER TABLE c ADD CONSTRAINT c_p_fk FOREIGN KEY (p_id) REFERENCES p (id) DISABLE');
  try('INSERT INTO c VALUES (3, 7, -1)');
  try('ALTER TABLE c ENABLE CONSTRAINT c_amount_ck');
  try('DELETE FROM c WHERE id > 1');
  try('ALTER TABLE c ENABLE CONSTRAINT c_amount_ck');
  try('ALTER TABLE c ENABLE CONSTRAINT c_p_fk');
  try('INSERT INTO c VALUES (4, 7, 1)');
  try('ALTER TABLE c DISABLE CONSTRAINT c_p_fk');
  try('INSERT INTO c VALUES (4, 7, 1)');
  try('ALTER TABLE c ENABLE CONSTRAINT c_p_fk');
  try('ALTER TABLE c DROP CONSTRAINT no_such');
  try('ALTER TABLE c ENABLE CONSTRAINT no_such');
  try('ALTER TABLE p DROP PRIMARY KEY');
  try('DROP TABLE p');
END;
/

BEGIN
  FOR r IN (SELECT constraint_name, constraint_type, table_name, r_constraint_name,
                   delete_rule, status, search_condition
              FROM user_constraints
             WHERE table_name IN ('P', 'C')
             ORDER BY table_name, constraint_name) LOOP
    DBMS_OUTPUT.PUT_LINE(r.table_name || ' ' || r.constraint_name || ' ' || r.constraint_type
      || ' ' || r.r_constraint_name || ' ' || r.delete_rule || ' ' || r.status
      || ' ' || r.search_condition);
  END LOOP;
  FOR r IN (SELECT constraint_name, column_name, position
              FROM all_cons_columns
             WHERE owner = USER AND table_name = 'C'
             ORDER BY constraint_name, position) LOOP
    DBMS_OUTPUT.PUT_LINE(r.constraint_name || '.' || r.column_name || ' ' || r.position);
  END LOOP;
END;
/

DECLARE
  n PLS_INTEGER;
BEGIN
  EXECUTE IMMEDIATE 'ALTER TABLE c DROP CONSTRAINT c_p_fk';
  EXECUTE IMMEDIATE 'DROP TABLE p';
  EXECUTE IMMEDIATE 'INSERT INTO c VALUES (5, 99, 1)';
  SELECT COUNT(*) INTO n FROM user_constraints WHERE table_name = 'C';
  DBMS_OUTPUT.PUT_LINE('constraints on c: ' || n);
END;
/
